/* The two data symbols of Microsoft's C runtime that lld-link cannot leave unresolved: the
   thread-local storage index and the epoch of thread-safe statics. The Microsoft-front-end
   check links every module with this stub in place of the runtime's own objects, which are
   not here; the modules it makes are read, never run. */
unsigned int _tls_index;
int _Init_thread_epoch;

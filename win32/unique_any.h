#ifndef WIN32_UNIQUE_ANY_H_
#define WIN32_UNIQUE_ANY_H_

namespace win32 {

// Sole owner of one resource of a kind that `Traits` describes:
//   using Type = ...;               the handle or pointer type
//   static Type Invalid();          the value that means "nothing held"
//   static bool Close(Type value);  frees a held value; false when the call reports a failure
// Movable, not copyable. The value passed in is owned from then on, also when it is the
// "nothing held" value of another kind (a UniqueHandle given INVALID_HANDLE_VALUE closes it).
template <typename Traits>
class UniqueAny {
 public:
  using Type = typename Traits::Type;

  UniqueAny() = default;
  explicit UniqueAny(Type value) : value_(value) {}
  ~UniqueAny() { reset(); }

  UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
  UniqueAny& operator=(UniqueAny&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;

  Type get() const { return value_; }
  bool is_valid() const { return value_ != Traits::Invalid(); }
  explicit operator bool() const { return is_valid(); }

  // Frees what is held, if anything, and holds `value` instead.
  void reset(Type value = Traits::Invalid()) {
    const Type previous = value_;
    value_ = value;
    if (previous != Traits::Invalid()) Traits::Close(previous);
  }

  // Gives up ownership without freeing: the caller owns the value from now on.
  Type release() {
    const Type value = value_;
    value_ = Traits::Invalid();
    return value;
  }

  // Frees what is held now and tells whether that succeeded (true when nothing was held), for
  // callers to whom a failed close means lost data (a file whose last writes failed).
  bool close() {
    if (!is_valid()) return true;
    return Traits::Close(release());
  }

  // For functions that hand out a new resource through a pointer: frees what is held and
  // returns the address to fill.
  Type* put() {
    reset();
    return &value_;
  }

 private:
  Type value_ = Traits::Invalid();
};

}  // namespace win32

#endif  // WIN32_UNIQUE_ANY_H_

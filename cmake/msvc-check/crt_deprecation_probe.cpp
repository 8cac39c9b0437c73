// Must not compile: calls to C runtime functions that Microsoft's headers mark deprecated, one
// on each line that ends in "C4996", of both kinds that ucrt_deprecations.h marks (declared by
// Wine's headers, and defined inline there). scripts/check-msvc.sh compiles this file with the
// flags of a source of the build and expects the compiler to refuse every such line, so that
// losing those marks, or a header read before them, fails the check.
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tilborn_probe {

void CallsDeprecatedRuntimeFunctions(char* text, const std::time_t* now) {
  static_cast<void>(std::tmpfile());                    // C4996
  static_cast<void>(std::freopen(text, "rb", stdin));   // C4996
  static_cast<void>(_wfreopen(L"name", L"rb", stdin));  // C4996
  static_cast<void>(std::getenv("HOME"));               // C4996
  static_cast<void>(std::strerror(2));                  // C4996
  static_cast<void>(std::strcpy(text, "x"));            // C4996
  static_cast<void>(std::sprintf(text, "%d", 1));       // C4996
  static_cast<void>(std::localtime(now));               // C4996
  static_cast<void>(close(0));                          // C4996
}

}  // namespace tilborn_probe

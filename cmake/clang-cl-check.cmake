# The Microsoft-front-end check: clang-cl compiles every source of the Windows build the way
# Microsoft's compiler would (CMake takes clang-cl for MSVC, so the build files' MSVC branch is
# what runs), against Wine's Windows and C runtime headers and libc++'s standard library
# headers. Microsoft's libraries are not here: the program and the DLLs link with lld-link
# against Wine's import libraries, with the C and C++ runtime's own symbols left unresolved and
# nothing else (msvc-check/link_rules.cmake and link_check.py; scripts/check-msvc.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

# The tools and libc++ headers of the LLVM that the installed clang belongs to, whichever
# version the release brings: Debian keeps each version whole under /usr/lib/llvm-N, clang-cl,
# lld-link, the resource compiler, librarian and manifest tool beside clang in its bin folder.
find_program(_tilborn_clang clang NO_CACHE REQUIRED)
file(REAL_PATH "${_tilborn_clang}" _tilborn_clang)
get_filename_component(TILBORN_LLVM_BIN "${_tilborn_clang}" DIRECTORY)
get_filename_component(TILBORN_LLVM_ROOT "${TILBORN_LLVM_BIN}" DIRECTORY)
set(TILBORN_LIBCXX_INCLUDE "${TILBORN_LLVM_ROOT}/include/c++/v1")
foreach(_tilborn_needed bin/clang-cl bin/lld-link bin/llvm-rc bin/llvm-lib bin/llvm-mt
    include/c++/v1/cstddef)
  if(NOT EXISTS "${TILBORN_LLVM_ROOT}/${_tilborn_needed}")
    message(FATAL_ERROR "${TILBORN_LLVM_ROOT}/${_tilborn_needed} is missing: the LLVM of "
                        "${_tilborn_clang} lacks a package of scripts/debian-packages.txt.")
  endif()
endforeach()

set(CMAKE_C_COMPILER ${TILBORN_LLVM_BIN}/clang-cl)
set(CMAKE_CXX_COMPILER ${TILBORN_LLVM_BIN}/clang-cl)
set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_RC_COMPILER ${TILBORN_LLVM_BIN}/llvm-rc)
set(CMAKE_LINKER ${TILBORN_LLVM_BIN}/lld-link)
set(CMAKE_AR ${TILBORN_LLVM_BIN}/llvm-lib)
set(CMAKE_MT ${TILBORN_LLVM_BIN}/llvm-mt)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_DIR}/msvc-check/link_rules.cmake")

set(_tilborn_wine_include /usr/include/wine/wine)
get_filename_component(_tilborn_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
# wchar_t is 16 bits here, so Wine's headers may take it for WCHAR as Microsoft's do. libc++
# brings its own exception classes instead of those of Microsoft's vcruntime, which is not
# here. wine_sdk_gaps.h declares what Microsoft's headers have and Wine's lack, and
# msvc-check/include holds the Wine headers whose declarations differ from Microsoft's.
string(CONCAT _tilborn_flags
  " -imsvc ${_tilborn_root}/cmake/msvc-check/include"
  " -imsvc ${_tilborn_wine_include}/msvcrt -imsvc ${_tilborn_wine_include}/windows"
  " /DWINE_UNICODE_NATIVE /FI${_tilborn_root}/cmake/msvc-check/wine_sdk_gaps.h")
# Wine declares timespec in its time.h from version 9 on; wine_sdk_gaps.h declares it for the
# Wine before.
file(STRINGS "${_tilborn_wine_include}/msvcrt/time.h" _tilborn_wine_timespec
     REGEX "^struct timespec$")
if(_tilborn_wine_timespec)
  string(APPEND _tilborn_flags " /DTILBORN_WINE_DECLARES_TIMESPEC")
endif()
# clang-cl's /W4 is clang's -Wall -Wextra, which leaves out warnings that Microsoft's compiler
# gives at /W4; these are the nearest clang has, so that what would stop a Visual Studio build
# under /WX stops this check first: a name hiding another (C4456 to C4459), a conversion that
# may lose data (C4244, C4267), and unreachable code (C4702).
string(CONCAT _tilborn_cl_w4
  " -Wshadow-all -Wshorten-64-to-32 -Wimplicit-int-conversion -Wfloat-conversion"
  " -Wimplicit-float-conversion -Wunreachable-code -Wunreachable-code-return")
# Microsoft's C runtime headers mark the functions that have safer forms deprecated (C4996,
# an error under /WX); Wine's do not, so ucrt_deprecations.h marks them for this check. It is
# read first, before any header that defines one of them inline.
string(PREPEND _tilborn_flags " /FI${_tilborn_root}/cmake/msvc-check/ucrt_deprecations.h")
set(CMAKE_C_FLAGS_INIT "${_tilborn_flags}${_tilborn_cl_w4}")
# libc++'s headers come before clang's own C headers (/external:I is searched before -imsvc,
# which follows them), so that its <stddef.h> and the like wrap theirs, as libc++ 19 requires.
set(CMAKE_CXX_FLAGS_INIT
    "/external:I ${TILBORN_LIBCXX_INCLUDE} ${_tilborn_flags}${_tilborn_cl_w4} /D_LIBCPP_NO_VCRUNTIME")
set(CMAKE_RC_FLAGS_INIT "/I ${_tilborn_wine_include}/windows")

set(CMAKE_FIND_ROOT_PATH "${_tilborn_root}/build/deps/windows")
# The check links the program and every DLL (msvc-check/link_rules.cmake), so the FlatBuffers
# library they link is one that clang-cl built (scripts/bootstrap.sh), found before the
# mingw-w64 build's; GoogleTest comes from that build, whose tests are compiled, not linked.
list(PREPEND CMAKE_FIND_ROOT_PATH "${_tilborn_root}/build/deps/msvc-check")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Nothing that the configure tries out links (CMAKE_TRY_COMPILE_TARGET_TYPE), so FindThreads
# would take a pthreads library for found; Microsoft's toolchain finds none and uses Windows'
# own threads, and so does this check.
set(CMAKE_HAVE_PTHREADS_CREATE FALSE CACHE INTERNAL "Microsoft's toolchain has no pthreads")
set(CMAKE_HAVE_PTHREAD_CREATE FALSE CACHE INTERNAL "Microsoft's toolchain has no pthread")
set(THREADS_HAVE_PTHREAD_ARG FALSE CACHE INTERNAL "Microsoft's toolchain has no -pthread")

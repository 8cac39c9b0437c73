# Cross-compiles for 64-bit Windows with clang and lld, against the same mingw-w64 headers,
# C runtime and GCC's C++ runtime (libstdc++, posix thread model) as the GCC build, so both
# builds ship the same runtime DLLs. Programs built here run under Wine like the GCC build's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_tilborn_target x86_64-w64-windows-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${_tilborn_target})
set(CMAKE_CXX_COMPILER_TARGET ${_tilborn_target})
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# GNU objcopy knows the PE file alignment that the bundle's copies keep; llvm-objcopy does not.
set(CMAKE_OBJCOPY x86_64-w64-mingw32-objcopy)

# The GCC whose C++ runtime this build links: clang cannot find the headers of its "12-posix"
# (or "14-posix") installation by itself, and the runtime DLLs that ship are the ones in its
# library folder.
set(TILBORN_MINGW_GCC x86_64-w64-mingw32-g++-posix)
execute_process(COMMAND ${TILBORN_MINGW_GCC} -print-libgcc-file-name
                OUTPUT_VARIABLE _tilborn_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(_tilborn_gcc_dir "${_tilborn_libgcc}" DIRECTORY)
set(_tilborn_sysroot /usr/x86_64-w64-mingw32)

set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${_tilborn_gcc_dir}/include/c++
    ${_tilborn_gcc_dir}/include/c++/x86_64-w64-mingw32
    ${_tilborn_gcc_dir}/include/c++/backward)
# libstdc++-6.dll keeps its thread-local variables emulated, as GCC does for this target;
# clang must do the same or the two sides would not share them.
set(CMAKE_C_FLAGS_INIT "--sysroot=${_tilborn_sysroot} -femulated-tls")
set(CMAKE_CXX_FLAGS_INIT "--sysroot=${_tilborn_sysroot} -femulated-tls")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT
      "-fuse-ld=lld --sysroot=${_tilborn_sysroot} -pthread -L${_tilborn_gcc_dir}")
endforeach()

get_filename_component(_tilborn_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH ${_tilborn_sysroot} "${_tilborn_root}/build/deps/windows")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR "${_tilborn_root}/scripts/wine-env.sh;run")

# The Microsoft-front-end check links every program and DLL with lld-link, through the rules of
# CMake's Microsoft toolchain (without its vs_link_exe step, which only runs on Windows and
# only adds manifests, which these modules do not take from the linker), by way of
# link_check.py, which supplies what this machine has of Microsoft's libraries and fails the
# link where Microsoft's linker would fail it (see there). Programs that link the mingw-w64
# GoogleTest, the test programs, are compiled but not linked.
get_filename_component(_tilborn_check_dir "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)
get_filename_component(_tilborn_check_root "${_tilborn_check_dir}/../.." ABSOLUTE)
# The LLVM tools that go with the toolchain's linker and compiler.
string(REPLACE "lld-link" "llvm-readobj" _tilborn_readobj "${CMAKE_LINKER}")
string(REPLACE "lld-link" "llvm-undname" _tilborn_undname "${CMAKE_LINKER}")
# The rule carries the link check's digest, so that a change to the check links every module
# again (every configure reads this file; scripts/check-msvc.sh configures first).
file(MD5 "${_tilborn_check_dir}/link_check.py" _tilborn_link_check_digest)
string(CONCAT _tilborn_link_check
  "${_tilborn_check_dir}/link_check.py --digest ${_tilborn_link_check_digest}"
  " --readobj ${_tilborn_readobj}"
  " --undname ${_tilborn_undname} --cc ${CMAKE_C_COMPILER}"
  " --stub ${_tilborn_check_dir}/crt_stub.c"
  " --system-libraries /usr/lib/x86_64-linux-gnu/wine/x86_64-windows"
  " --foreign ${_tilborn_check_root}/build/deps/windows --")
string(CONCAT _tilborn_link_common
  "<CMAKE_LINKER> /nologo <OBJECTS> /out:<TARGET> /implib:<TARGET_IMPLIB> /pdb:<TARGET_PDB>"
  " /version:<TARGET_VERSION_MAJOR>.<TARGET_VERSION_MINOR>")
foreach(lang C CXX)
  string(CONCAT CMAKE_${lang}_LINK_EXECUTABLE "${_tilborn_link_check} ${_tilborn_link_common}"
    " <CMAKE_${lang}_LINK_FLAGS> <LINK_FLAGS> <LINK_LIBRARIES>")
  set(CMAKE_${lang}_CREATE_SHARED_LIBRARY
    "${_tilborn_link_check} ${_tilborn_link_common} /dll <LINK_FLAGS> <LINK_LIBRARIES>")
  set(CMAKE_${lang}_CREATE_SHARED_MODULE "${CMAKE_${lang}_CREATE_SHARED_LIBRARY}")
endforeach()

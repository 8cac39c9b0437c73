# What differs between the two Windows toolchains, GNU-style (mingw-w64 GCC or clang) and
# Microsoft's (cl or clang-cl), for the targets that need it.
#
#   tilborn_wide_entry(target)
#     The program starts at wWinMain or wmain (UTF-16 arguments). Microsoft's linker picks
#     that entry by itself; the mingw-w64 runtime needs to be told.
function(tilborn_wide_entry target)
  if(NOT MSVC)
    target_link_options(${target} PRIVATE -municode)
  endif()
endfunction()

#   tilborn_program_path(var path)
#     `path` as the test programs of this build open it: a Windows program under Wine reaches
#     the Linux absolute path through the Z: drive; everywhere else the path is used as it is.
function(tilborn_program_path var path)
  if(WIN32 AND CMAKE_HOST_UNIX)
    set(${var} "Z:${path}" PARENT_SCOPE)
  else()
    set(${var} "${path}" PARENT_SCOPE)
  endif()
endfunction()

# Generates C++ from a FlatBuffers schema, into the build tree, with the flatc of the
# FlatBuffers package the build links against. Generated headers check that they were made by
# that release, so a flatc of any other version would fail the compile.
#
# Which FlatBuffers a build uses: the Linux builds (native, sanitizers, fuzz) and the
# mingw-w64 Windows builds use Debian's 2.0.8 (the Windows library built from Debian's source
# package by scripts/bootstrap.sh); the Visual Studio build uses vcpkg's, pinned by the
# manifest's baseline (25.2.10). The heartbeat file's bytes are the same under both: the
# heartbeat store's byte-for-byte tests run in every build and are what guard that format.
#
#   tilborn_find_flatc()
#     Sets FLATC to the flatc to run: the package's own flatbuffers::flatc where the package
#     has one that runs here, else a flatc found on the machine (Debian's Windows library is
#     built without one; a cross build needs the host's). Fails the configure when its version
#     is not the library's.
function(tilborn_find_flatc)
  if(TARGET flatbuffers::flatc AND NOT CMAKE_CROSSCOMPILING)
    get_target_property(flatc flatbuffers::flatc LOCATION)
  else()
    find_program(TILBORN_FLATC_PROGRAM flatc REQUIRED)
    set(flatc "${TILBORN_FLATC_PROGRAM}")
  endif()
  execute_process(COMMAND "${flatc}" --version OUTPUT_VARIABLE flatc_version_text
                  RESULT_VARIABLE flatc_result OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" flatc_version "${flatc_version_text}")
  if(NOT flatc_result EQUAL 0 OR NOT flatc_version VERSION_EQUAL FlatBuffers_VERSION)
    message(FATAL_ERROR "${flatc} is FlatBuffers \"${flatc_version_text}\", but the library "
                        "found is ${FlatBuffers_VERSION}; the headers it generates would not "
                        "compile against it. Install the flatc of the library's release.")
  endif()
  set(FLATC "${flatc}" PARENT_SCOPE)
endfunction()

#   tilborn_flatbuffers_header(target schema.fbs)
#     adds the generated <schema>_generated.h to target's include path.
function(tilborn_flatbuffers_header target schema)
  get_filename_component(stem "${schema}" NAME_WE)
  get_filename_component(schema_path "${schema}" ABSOLUTE)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/generated")
  set(header "${out_dir}/${stem}_generated.h")
  add_custom_command(
    OUTPUT "${header}"
    COMMAND "${FLATC}" --cpp --scoped-enums -o "${out_dir}" "${schema_path}"
    DEPENDS "${schema_path}"
    COMMENT "flatc ${stem}.fbs")
  add_custom_target(${target}_${stem}_fbs DEPENDS "${header}")
  add_dependencies(${target} ${target}_${stem}_fbs)
  target_include_directories(${target} PUBLIC "${out_dir}")
endfunction()

# Embeds a text file as a C++ string constant: `const char <symbol>[]` in a generated
# source added to target, declared by the caller's own header.
function(tilborn_embed_text target file symbol)
  get_filename_component(path "${file}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${path} -DOUTPUT=${out} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake"
    DEPENDS "${path}" "${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake"
    COMMENT "embedding ${file}")
  target_sources(${target} PRIVATE "${out}")
endfunction()

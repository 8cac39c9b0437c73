# Generates C++ from a FlatBuffers schema with the machine's flatc (the same 2.0.8 release
# as the library in both builds), into the build tree.
#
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

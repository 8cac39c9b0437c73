# Test, fuzz and benchmark targets, declared the same way in every folder.
#
#   tilborn_test(name SOURCES a_test.cpp ... LIBS lib ...)
#     A GoogleTest program run as one ctest test; in the Windows build under Wine, one
#     Wine process per program.
#   tilborn_fuzz_target(name_fuzz SOURCES fuzz.cpp ... LIBS ...)
#     In the fuzz build a libFuzzer program; in the native builds a program that replays
#     every file of the saved corpus once, run as a ctest test. The corpus of a target is
#     testdata/fuzz/<target name>/.
#   tilborn_benchmark(name_bench SOURCES ... LIBS ...)
#     A Google Benchmark program, native optimised build only; `make bench` runs them all.

function(tilborn_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(TILBORN_FUZZ)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

function(tilborn_fuzz_target name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32)
    return()
  endif()
  set(corpus "${TILBORN_FUZZ_CORPORA}/${name}")
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(TILBORN_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # scripts/fuzz.sh finds the corpus folder beside the program.
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus" "${corpus}")
  else()
    target_link_libraries(${name} PRIVATE tilborn_fuzz_replay_main)
    add_test(NAME ${name}_corpus COMMAND ${name} ${corpus})
  endif()
endfunction()

function(tilborn_benchmark name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY TILBORN_BENCHMARKS ${name})
endfunction()

# The harnesses of the readers of outside input (tests/fuzz). Every build replays their corpora as a test
# (fuzz_replay_tests); a build configured with VAREL_FUZZ=ON (clang, `make fuzz`, build/fuzz) also makes one
# libFuzzer executable per reader, fuzz_<reader>, linking only the libraries that reader needs.
option(VAREL_FUZZ "Build the libFuzzer executables of the readers (clang only)" OFF)

set(VAREL_FUZZ_DIR ${PROJECT_SOURCE_DIR}/tests/fuzz)
# reader name, harness function, harness source, the one library that brings the reader (taken whole; the
# libraries below it come with it). The graph harnesses share a source, so both take the skills' library,
# which brings the story's.
set(VAREL_FUZZ_READERS
  "frames|FuzzFrames|frames_harness.cpp|net"
  "config|FuzzConfigTable|config_harness.cpp|config"
  "cells|FuzzCells|cells_harness.cpp|config"
  "template|FuzzTemplate|templates_harness.cpp|engine"
  "scene|FuzzScene|templates_harness.cpp|engine"
  "bundle|FuzzBundle|bundle_harness.cpp|engine"
  "prefs|FuzzPrefs|prefs_harness.cpp|engine"
  "reslist|FuzzResList|reslist_harness.cpp|resources"
  "account-data|FuzzAccountData|account_data_harness.cpp|frame"
  "story-graph|FuzzStoryGraph|graphs_harness.cpp|game_skills"
  "skill-graph|FuzzSkillGraph|graphs_harness.cpp|game_skills"
  "standin-answers|FuzzStandinAnswers|standin_answers_harness.cpp|varel_standin")

set(fuzz_sources "")
foreach(entry ${VAREL_FUZZ_READERS})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 2 source)
  list(APPEND fuzz_sources ${VAREL_FUZZ_DIR}/${source})
endforeach()
list(REMOVE_DUPLICATES fuzz_sources)

if(VAREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VAREL_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  foreach(entry ${VAREL_FUZZ_READERS})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 reader)
    list(GET fields 1 harness)
    list(GET fields 2 source)
    list(GET fields 3 lib)
    add_executable(fuzz_${reader} ${VAREL_FUZZ_DIR}/fuzz_main.cpp ${VAREL_FUZZ_DIR}/${source}
                   ${VAREL_FUZZ_DIR}/harness_support.cpp)
    target_compile_definitions(fuzz_${reader} PRIVATE VAREL_FUZZ_HARNESS=${harness})
    target_include_directories(fuzz_${reader} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_options(fuzz_${reader} PRIVATE -fsanitize=fuzzer)
    varel_link(fuzz_${reader} ${lib})
    varel_warnings(fuzz_${reader})
    list(APPEND fuzzers fuzz_${reader})
  endforeach()
  add_custom_target(fuzzers DEPENDS ${fuzzers})
endif()

# The replay runs every harness in one executable; the top library brings every reader's but the stand-in's.
add_executable(fuzz_replay_tests ${VAREL_FUZZ_DIR}/replay_test.cpp ${VAREL_FUZZ_DIR}/harness_support.cpp
                                 ${fuzz_sources})
# In unity batches; the cells' and the frames' harnesses name their reader as the config harness does. Not
# beside the libFuzzer executables: batching marks the harness sources header-only for every target, theirs too.
if(NOT VAREL_FUZZ)
  varel_defer_unity(fuzz_replay_tests ${VAREL_FUZZ_DIR} cells_harness.cpp frames_harness.cpp)
endif()
varel_link(fuzz_replay_tests app varel_standin)
target_link_libraries(fuzz_replay_tests PRIVATE GTest::gtest_main)
target_include_directories(fuzz_replay_tests PRIVATE ${PROJECT_SOURCE_DIR})
varel_source_dir(fuzz_replay_tests)
varel_warnings(fuzz_replay_tests)
varel_gtest(fuzz_replay_tests)
# The readers find the types of the libraries they read into registered, as in the client.
cmake_language(DEFER CALL varel_test_environment fuzz_replay_tests)

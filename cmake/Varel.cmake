# Shared build helpers: one library per top-level directory, one test executable per directory.

# Our own code is warning-clean under -Wall -Wextra.
function(varel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# varel_library(name DIR dir LIBS ... DEPS ...): every .cpp under dir (except tests/) forms one library.
# LIBS are our own libraries (taken whole, see varel_link), DEPS system ones.
function(varel_library name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  foreach(lib ${ARG_LIBS})
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
  varel_warnings(${name})
endfunction()

# Libraries register types from static initialisers, so executables take them whole.
function(varel_link target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

# varel_tests(name DIR dir LIBS ...): every .cpp under dir/tests forms one GoogleTest executable.
function(varel_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  varel_link(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE VAREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  varel_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VAREL_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()

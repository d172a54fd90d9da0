# Shared build helpers: one library per top-level directory, one test executable per directory.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# The library directories in layer order (game/* expanded to the feature directories that exist).
set(VAREL_LIBRARY_DIRS "")
foreach(layer ${VAREL_LAYERS})
  if(layer MATCHES "^(.*)/\\*$")
    file(GLOB found LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}/*)
    list(SORT found)
    list(APPEND VAREL_LIBRARY_DIRS ${found})
  elseif(NOT layer MATCHES "^(apps/|bench$)")
    list(APPEND VAREL_LIBRARY_DIRS ${layer})
  endif()
endforeach()

# Records the layer of library `name` built from `dir`, and refuses a link to a library that is not below it
# (features may link each other; the include check keeps them free of cycles).
function(varel_layer name dir)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  varel_layer_of("${rel}/" index unit)
  if(index EQUAL -1)
    message(FATAL_ERROR "${rel} is in no layer of VAREL_LAYERS (cmake/Layers.cmake)")
  endif()
  set_property(GLOBAL PROPERTY VAREL_LAYER_${name} ${index})
  foreach(lib ${ARGN})
    get_property(lib_index GLOBAL PROPERTY VAREL_LAYER_${lib})
    # Features are added by name, not by use: one may link a feature added after it (the include check
    # keeps the features free of cycles).
    if(lib_index STREQUAL "" AND rel MATCHES "^game/" AND lib MATCHES "^game_")
      continue()
    endif()
    if(lib_index STREQUAL "")
      message(FATAL_ERROR "${name} links ${lib}, which is no library of a layer below ${rel}")
    endif()
    if(lib_index GREATER index OR (lib_index EQUAL index AND NOT rel MATCHES "^game/"))
      message(FATAL_ERROR "${name} (${rel}) links ${lib}, which is not below it in cmake/Layers.cmake")
    endif()
  endforeach()
endfunction()

# The include check runs with the tests; the cases under cmake/tests show that it catches what it should.
function(varel_layer_check)
  add_test(NAME LayerCheck COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P
           ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
  foreach(case upward cycle generated libraryless tests_included)
    add_test(NAME LayerCheckCatches.${case} COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/cmake/tests/layers/${case}
             -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
  endforeach()
  set_tests_properties(LayerCheckCatches.upward PROPERTIES
    PASS_REGULAR_EXPRESSION "core/a.h includes frame/view/b.h: frame is above core")
  set_tests_properties(LayerCheckCatches.cycle PROPERTIES
    PASS_REGULAR_EXPRESSION "game/shop includes game/stages, and they use each other in a cycle")
  set_tests_properties(LayerCheckCatches.libraryless PROPERTIES
    PASS_REGULAR_EXPRESSION "game/loose holds sources but has no CMakeLists.txt")
  set_tests_properties(LayerCheckCatches.generated PROPERTIES
    PASS_REGULAR_EXPRESSION "core/a.h includes the generated proto/logic.pb.h: only source files may"
    FAIL_REGULAR_EXPRESSION "core/a.cpp includes")
  # From a layer and from tools/ alike, while a tests/ folder of tools/ may.
  set_tests_properties(LayerCheckCatches.tests_included PROPERTIES
    PASS_REGULAR_EXPRESSION "core/a.cpp includes tests/support/waits.h: only code under a tests/ folder includes \
the top-level tests/.*tools/standin/raw.h includes tests/support/waits.h"
    FAIL_REGULAR_EXPRESSION "raw_test.cpp includes")
endfunction()

# Our own code is warning-clean under -Wall -Wextra.
function(varel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# g++ 12 gives a coroutine's resume and destroy functions local symbols in the COMDAT group of its ramp, and at
# -O2 the ramp's straight-line vectoriser stores them through a constant in .rodata.cst8, outside the group.
# When a template or inline coroutine (TaskCompletionSource's task, WhenAll) is in two objects, the linker keeps
# one group and the other object's constant then points into the one it discarded: "relocation refers to a
# symbol in a discarded section ... (.destroy)". Loop vectorisation stays; the Debug builds never run it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-fno-tree-slp-vectorize>")
endif()

# Libraries and test executables compile in unity batches (a new .cpp joins one by itself). A file whose
# file-local names clash with another file of its batch ("redefinition of ... {anonymous}::...", "reference to
# ... is ambiguous") is listed in UNITY_SKIP of its directory's varel_library or varel_tests call and compiles
# alone.
option(VAREL_UNITY "Compile libraries and tests in unity batches" ON)

# The standard and third-party headers most files include, parsed once per library: about 6% less compile time
# on top of the unity batches (docs/PERFORMANCE.md), but a precompiled header is built per checkout and the
# compiler cache cannot serve its users to another checkout, so it is off unless asked for.
option(VAREL_PCH "Precompile the common system headers of each library" OFF)

# Unity batches of eight files, written by us rather than by CMake: each batch includes its files by their path
# from the source root, so two checkouts write the same batch files and a compiler cache (ccache with base_dir)
# serves one checkout's objects to the other; CMake's own batches name absolute paths. The files listed after
# `dir` (relative to it) and those with options of their own compile alone.
function(varel_unity target dir)
  if(NOT VAREL_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  # Sources named relative to the directory that added the target (add_executable(x main.cpp)) count from there.
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(batch "")
  set(count 0)
  set(index 0)
  set(batched "")
  foreach(src ${sources} "")
    if(NOT src STREQUAL "")
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${target_dir})
      file(RELATIVE_PATH rel ${dir} ${src})
      get_source_file_property(options ${src} COMPILE_OPTIONS)
      if(NOT src MATCHES "\\.cpp$" OR rel IN_LIST ARGN OR options)
        continue()
      endif()
      file(RELATIVE_PATH fromRoot ${PROJECT_SOURCE_DIR} ${src})
      string(APPEND batch "#include \"${fromRoot}\"\n")
      list(APPEND batched ${src})
      math(EXPR count "${count} + 1")
    endif()
    if(count EQUAL 8 OR (src STREQUAL "" AND count GREATER 0))
      set(out ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
      file(CONFIGURE OUTPUT ${out} CONTENT "${batch}" @ONLY)
      target_sources(${target} PRIVATE ${out})
      set(batch "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# Batches once the directory's CMakeLists has added all of the target's sources (target_sources after the call).
function(varel_defer_unity target dir)
  set(args "[[${target}]] [[${dir}]]")
  foreach(a ${ARGN})
    string(APPEND args " [[${a}]]")
  endforeach()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL varel_unity ${args})")
endfunction()

# The sanitizer build is unoptimised and calls the runtime for each checked access (CMakeLists.txt), except the
# libraries whose loops every test runs: the engine's frame, pixel and layout work took the mini-games' tests
# from 20 to 136 CPU-s so, and to 28 with the engine at -O1 and its checks inline.
set(VAREL_SANITIZE_OPTIMISED engine)

# Our libraries are static, or shared with VAREL_SHARED_LIBS (CMakeLists.txt): add_library(x ${VAREL_LIBRARY_TYPE} ...).
if(VAREL_SHARED_LIBS)
  set(VAREL_LIBRARY_TYPE SHARED)
else()
  set(VAREL_LIBRARY_TYPE STATIC)
endif()

# varel_library(name DIR dir LIBS ... DEPS ... UNITY_SKIP ...): every .cpp under dir (except tests/) forms one
# library. LIBS are our own libraries (taken whole, see varel_link), DEPS system ones; UNITY_SKIP names files
# (relative to dir) kept out of the unity batches. The library gets the walker of its type registrations.
function(varel_library name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;DEPS;UNITY_SKIP" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  varel_layer(${name} ${ARG_DIR} ${ARG_LIBS})
  add_library(${name} ${VAREL_LIBRARY_TYPE} ${sources})
  varel_defer_unity(${name} ${ARG_DIR} ${ARG_UNITY_SKIP})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(VAREL_SANITIZE AND name IN_LIST VAREL_SANITIZE_OPTIMISED)
    target_compile_options(${name} PRIVATE -O1)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE --param=asan-instrumentation-with-call-threshold=7000)
    endif()
  endif()
  if(VAREL_PCH)
    target_precompile_headers(${name} PRIVATE <string> <vector> <memory> <functional> <map> <algorithm>
                              <fmt/format.h> <nlohmann/json.hpp>)
  endif()
  varel_link(${name} PUBLIC ${ARG_LIBS})
  varel_warnings(${name})
  # The library's functions are named after its directory: <dir>/shop -> Shop.
  get_filename_component(base ${ARG_DIR} NAME)
  string(SUBSTRING ${base} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${base} 1 -1 rest)
  set(title "${first}${rest}")
  # A library with reset handlers has <dir>/<base>_resets.h declaring Add<Base>ResetHandlers.
  if(EXISTS ${ARG_DIR}/${base}_resets.h)
    file(RELATIVE_PATH header ${PROJECT_SOURCE_DIR} ${ARG_DIR}/${base}_resets.h)
    set_property(GLOBAL PROPERTY VAREL_RESETS_${name} "${header}|Add${title}ResetHandlers")
  endif()
  # The library's walker of its registrations (engine/reflect/type_section.h): the engine's is its own, every
  # other library's is written once all libraries are declared.
  if(name STREQUAL "engine")
    set_property(GLOBAL PROPERTY VAREL_TYPES_${name} "engine::RegisterEngineTypes")
  else()
    set_property(GLOBAL PROPERTY VAREL_TYPES_${name} "varel::game::Register${title}Types")
    set(args "[[${name}]]")
    foreach(lib ${ARG_LIBS})
      string(APPEND args " [[${lib}]]")
    endforeach()
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL varel_type_walker ${args})")
  endif()
endfunction()

# The calls of the walkers of `libs` that have one (lowest given first), and the declarations they need.
function(varel_type_walker_calls decls_out calls_out)
  set(decls "")
  set(calls "")
  foreach(lib ${ARGN})
    get_property(walker GLOBAL PROPERTY VAREL_TYPES_${lib})
    if(NOT walker)
      continue()
    endif()
    if(walker MATCHES "^varel::game::(.*)$")
      string(APPEND decls "void ${CMAKE_MATCH_1}();\n")
    endif()
    string(APPEND calls "  ${walker}();\n")
  endforeach()
  set(${decls_out} "${decls}" PARENT_SCOPE)
  set(${calls_out} "${calls}" PARENT_SCOPE)
endfunction()

# Writes library `name`'s walker: the types of the libraries it links, then its own, once per process. A shared
# library's walker sees that library's registrations only, so each library has one compiled into it.
function(varel_type_walker name)
  get_property(walker GLOBAL PROPERTY VAREL_TYPES_${name})
  string(REGEX REPLACE "^varel::game::" "" walker "${walker}")
  varel_type_walker_calls(decls calls ${ARGN})
  set(out ${PROJECT_BINARY_DIR}/types/${name}_types.cpp)
  file(CONFIGURE OUTPUT ${out} CONTENT "// Written by varel_library (cmake/Varel.cmake): the reflected types of ${name} and of the libraries it links.
#include \"engine/reflect/type_section.h\"

namespace varel::game {
${decls}
void ${walker}() {
  static bool registered = false;
  if (registered) return;
  registered = true;
${calls}  ENGINE_REGISTER_MODULE_TYPES();
}

}  // namespace varel::game
" @ONLY)
  target_sources(${name} PRIVATE ${out})
endfunction()

# The libraries `target` links, directly or through others, in no particular order.
function(varel_linked_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(direct ${t} LINK_LIBRARIES)
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(item ${direct} ${iface})
      if(item MATCHES "^\\$<LINK_LIBRARY:[^,]+,([^>]+)>$")
        list(APPEND todo ${CMAKE_MATCH_1})
      elseif(NOT item MATCHES "NOTFOUND$")
        list(APPEND todo ${item})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Once every library is declared: before its tests, the test executable registers the reflected types of every
# library it links and of its own files, and (with RESETS) the reset handlers of every library it links, as the
# client's start-up does (an executable that links the top gets the reset handlers from the wiring).
function(varel_test_environment target)
  cmake_parse_arguments(ARG "RESETS" "" "" ${ARGN})
  varel_linked_closure(${target} linked)
  set(includes "")
  set(adders "")
  set(walked "")
  foreach(dir ${VAREL_LIBRARY_DIRS})
    foreach(lib ${linked})
      get_target_property(libdir ${lib} SOURCE_DIR)
      if(NOT libdir STREQUAL "${PROJECT_SOURCE_DIR}/${dir}")
        continue()
      endif()
      list(APPEND walked ${lib})
      get_property(entry GLOBAL PROPERTY VAREL_RESETS_${lib})
      if(entry AND ARG_RESETS)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 header)
        list(GET fields 1 adder)
        string(APPEND includes "#include \"${header}\"\n")
        list(APPEND adders "&varel::game::${adder}")
      endif()
    endforeach()
  endforeach()
  # An executable without the engine has no registry to fill.
  if(NOT "engine" IN_LIST walked)
    return()
  endif()
  varel_type_walker_calls(decls calls ${walked})
  set(resets "")
  if(adders)
    list(JOIN adders ", " adders)
    set(resets "
static void AddResets() { varel::game::AddResetHandlersOnce({${adders}}); }
[[maybe_unused]] static ::testing::Environment* const kResets = varel::testing::WiredBefore<&AddResets>();
")
  endif()
  set(out ${PROJECT_BINARY_DIR}/environment/${target}_environment.cpp)
  file(CONFIGURE OUTPUT ${out} CONTENT "// Written by cmake/Varel.cmake: what this executable's tests find set up, as the client's start-up sets it up.
${includes}#include \"engine/reflect/type_section.h\"
#include \"tests/support/wiring_environment.h\"

namespace varel::game {
${decls}}  // namespace varel::game

static void RegisterTypes() {
${calls}  ENGINE_REGISTER_MODULE_TYPES();
}
[[maybe_unused]] static ::testing::Environment* const kTypes = varel::testing::WiredBefore<&RegisterTypes>();
${resets}" @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# varel_link(target [PUBLIC] lib...): links our libraries, archives whole. A file that only declares a class made
# by name (a screen its template names) is referenced by nothing but its registration's entry in the type section
# (engine/reflect/type_section.h), which the linker does not follow, so an archive gives every member. A shared
# library is linked as it is: loading it runs nothing, and its types come in through its walker, which refers to it.
function(varel_link target)
  cmake_parse_arguments(ARG "PUBLIC" "" "" ${ARGN})
  set(scope PRIVATE)
  if(ARG_PUBLIC)
    set(scope PUBLIC)
  endif()
  foreach(lib ${ARG_UNPARSED_ARGUMENTS})
    if(VAREL_SHARED_LIBS)
      target_link_libraries(${target} ${scope} ${lib})
    else()
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
  endforeach()
endfunction()

# Gives a target VAREL_SOURCE_DIR, the checkout's path read at run time (engine/platform/source_dir.h), so that
# its compile lines do not name the checkout.
function(varel_source_dir target)
  target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/engine/platform/source_dir.h)
endfunction()

# varel_tests(name DIR dir LIBS ... [SHARDS n] [HERE]): every .cpp under dir/tests (with HERE, under dir itself: a
# folder of tests of its own) forms one GoogleTest executable.
function(varel_tests name)
  cmake_parse_arguments(ARG "HERE" "DIR;SHARDS" "LIBS;DEPS;UNITY_SKIP" ${ARGN})
  set(tests ${ARG_DIR}/tests)
  if(ARG_HERE)
    set(tests ${ARG_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${tests}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set(main GTest::gtest_main)
  if("app" IN_LIST ARG_LIBS)
    # Tests that link the whole client find its joins filled as the start-up fills them.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/wired_main.cpp)
    set(main GTest::gtest)
  elseif(ARG_DIR MATCHES "/game/[^/]+$")
    # A feature's tests without the top find the layers below the features wired as the client wires them.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/lower_wiring.cpp)
  endif()
  if(NOT ARG_LIBS MATCHES "^(proto|varel_tools)$")
    # Nothing in the engine installs itself at load: the tests start it as the client does.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/engine_start.cpp)
  endif()
  set(resets RESETS)
  if("app" IN_LIST ARG_LIBS)
    set(resets "")
  endif()
  # A deferred call's arguments are read when it runs: the name goes in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL varel_test_environment [[${name}]] ${resets})")
  varel_defer_unity(${name} ${tests} ${ARG_UNITY_SKIP})
  varel_link(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${main} GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  varel_source_dir(${name})
  varel_warnings(${name})
  varel_gtest(${name} SHARDS ${ARG_SHARDS} ENVIRONMENT "VAREL_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()

# varel_gtest(target [SHARDS n] [ENVIRONMENT ...]): ctest runs a GoogleTest executable whole, or in n shards
# (GoogleTest's own sharding), one process each: a sanitizer test process costs about half a CPU second to
# start and end, so one process per test case was a sixth of a clean `make test`. Tests therefore leave no
# state behind for the next (the fixtures reset the engine and the singletons). One case is run with
# `<executable> --gtest_filter=Suite.Case`.
function(varel_gtest target)
  cmake_parse_arguments(ARG "" "SHARDS" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    set(test ${target})
    if(ARG_SHARDS GREATER 1)
      set(test ${target}.${i})
    endif()
    add_test(NAME ${test} COMMAND ${target} --gtest_brief=1)
    # The longest executable (standin_tests) takes a minute and a half under the sanitizers on a loaded machine:
    # the time-out leaves a slower one room, past make test's default of 300 s.
    set_tests_properties(${test} PROPERTIES TIMEOUT 900
      ENVIRONMENT "${ARG_ENVIRONMENT};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

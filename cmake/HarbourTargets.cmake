# Shared settings for every library, test binary and benchmark of the tree.

set(HARBOUR_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# The tree's include root and warnings, without the checks: what the test tools build with.
add_library(harbour_warnings INTERFACE)
target_include_directories(harbour_warnings INTERFACE ${HARBOUR_ROOT})
target_compile_options(harbour_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
# Libraries compile their files in batches (harbour_library), where g++ takes a file's own
# anonymous-namespace types for a header's and warns when a class of the file derives from one.
target_compile_options(harbour_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
if(HARBOUR_WERROR)
  target_compile_options(harbour_warnings INTERFACE -Werror)
endif()

add_library(harbour_flags INTERFACE)
target_link_libraries(harbour_flags INTERFACE harbour_warnings)
if(HARBOUR_FUZZ)
  # Coverage for libFuzzer on every library; the targets add the fuzzer main.
  target_compile_options(harbour_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(harbour_flags INTERFACE -fsanitize=address,undefined)
elseif(HARBOUR_SANITIZE)
  # The tests' own code (a folder that sets HARBOUR_TEST_CODE) keeps the address checks, which
  # catch a test reading what the code under test freed or overran, but not the undefined-
  # behaviour ones: they doubled that code's compile time and check only the tests' arithmetic.
  define_property(DIRECTORY PROPERTY HARBOUR_TEST_CODE INHERITED
                  BRIEF_DOCS "The folder holds test code" FULL_DOCS "Set by tests/ for its whole tree.")
  define_property(TARGET PROPERTY HARBOUR_TEST_CODE INHERITED
                  BRIEF_DOCS "The target is test code" FULL_DOCS "Inherited from its folder.")
  set(checked_code "$<NOT:$<BOOL:$<TARGET_PROPERTY:HARBOUR_TEST_CODE>>>")
  target_compile_options(harbour_flags INTERFACE -fsanitize=address -fno-omit-frame-pointer
                         $<${checked_code}:-fsanitize=undefined> $<${checked_code}:-fno-sanitize-recover=undefined>)
  target_link_options(harbour_flags INTERFACE -fsanitize=address,undefined)
endif()

# harbour_library(name SOURCES ... LINKS ...): one static library per folder.
function(harbour_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC harbour_flags ${ARG_LINKS})
  # Sixteen files compile as one: most of a file's compile time is the engine's and the standard
  # library's headers, read once a batch. So names private to a file (its anonymous namespace)
  # must differ from those of the other files of its library.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
endfunction()

# harbour_tests_wanted(folder out): whether the tests of folder (as add_folder_tests names it,
# such as "core" or "screens_pvp") are built and run: all when HARBOUR_TEST_FOLDERS is blank.
function(harbour_tests_wanted folder out)
  if(HARBOUR_TEST_FOLDERS STREQUAL "" OR folder IN_LIST HARBOUR_TEST_FOLDERS)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# add_folder_tests(folder SOURCES ... LINKS ...): one GoogleTest binary per folder,
# each test suite registered with CTest so that ctest can run them in parallel. Sources
# that two binaries share go in an OBJECT library that both link, so they are compiled
# once.
function(add_folder_tests folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  set(target ${folder}_tests)
  # A folder outside HARBOUR_TEST_FOLDERS keeps its target (its CMakeLists still configures it)
  # but neither builds nor runs it.
  harbour_tests_wanted(${folder} wanted)
  if(NOT wanted)
    add_executable(${target} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE harbour_test_support ${ARG_LINKS})
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE harbour_test_support ${ARG_LINKS})
  # A test binary starts once for its listing and once a suite: linked position-dependent, it
  # has no millions of relative relocations for the loader to apply at each start (a quarter to
  # half a second a process under the sanitizers).
  target_link_options(${target} PRIVATE -no-pie)
  # Sixteen test files compile as one (the test framework's and the fixtures' code they share
  # is generated once a batch, which is most of a test file's compile time), so names private
  # to a test file must differ from those of the other files of its binary.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  # Each test suite is one CTest test (see RegisterTestSuites.cmake), found when ctest runs.
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include}" CONTENT
"set(TEST_BINARY \"$<TARGET_FILE:${target}>\")
set(TEST_PREFIX \"${folder}.\")
set(TEST_WORKING_DIRECTORY \"${CMAKE_CURRENT_SOURCE_DIR}\")
set(TEST_ENVIRONMENT \"HARBOUR_FIXTURES=${HARBOUR_ROOT}/tests/fixtures\")
include(\"${HARBOUR_ROOT}/cmake/RegisterTestSuites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()

# add_folder_bench(name SOURCES ... LINKS ...): a Google Benchmark program.
function(add_folder_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE harbour_bench_main ${ARG_LINKS})
endfunction()

# Links every library of HARBOUR_SCREEN_LIBRARIES into target whole, each archive once:
# screens register from static objects, which the linker keeps only when asked. Later
# libraries build on earlier ones, so they go first; naming each whole archive once ahead of
# the normal links keeps a library that another links from coming in whole twice.
function(link_screen_libraries_whole target)
  get_property(screenLibraries GLOBAL PROPERTY HARBOUR_SCREEN_LIBRARIES)
  list(REVERSE screenLibraries)
  target_link_libraries(${target} PRIVATE ${screenLibraries})
  foreach(library ${screenLibraries})
    target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive $<TARGET_FILE:${library}> -Wl,--no-whole-archive")
  endforeach()
endfunction()

# harbour_screens(area SOURCES ... LINKS ...): the screens of one area of the game, screens_<area>,
# on top of the screen kit, the shared views and the player state. An area opens another's
# screens only by name through the catalogue, so it never links another area. The screen test
# and the program link it whole, so every registration is kept.
function(harbour_screens area)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  harbour_library(screens_${area}
    SOURCES ${ARG_SOURCES}
    LINKS ${ARG_LINKS} game_rules shell_views shell_kit shell_common state data net json tide_layouts tide_render tide_core
          tide_platform)
  set_property(GLOBAL APPEND PROPERTY HARBOUR_SCREEN_LIBRARIES screens_${area})
endfunction()

# Shared build settings.

if(ARIDEX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings as errors for our own targets only.
function(aridex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Werror
    -Wno-unused-parameter -Wno-missing-field-initializers)
  # g++ 12 at -O3 (the benchmarks' release build) reports overlapping
  # copies and an unset value inside the standard library's own string
  # code (a layout value's text, a workbook's password), on inlined paths
  # that cannot run: they stay warnings there, not errors.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(${target} PRIVATE
      $<$<CONFIG:Release>:-Wno-error=restrict -Wno-error=maybe-uninitialized>)
  endif()
endfunction()

# aridex_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS slow])
# One executable per test group; CTest runs it as one test.
function(aridex_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} aridex_test_support GTest::gmock GTest::gtest_main)
  aridex_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# aridex_test_groups(<folder> [LIBS ...]): every <group>_*test.cpp of the
# calling folder joins the test executable test_<folder>_<group>, so that
# window groups of one folder add files without touching this file.
# Executables link every window library unless LIBS names others.
function(aridex_test_groups folder)
  cmake_parse_arguments(G "" "" "LIBS" ${ARGN})
  if(NOT G_LIBS)
    set(G_LIBS aridex_windows)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(groups)
  foreach(src ${sources})
    get_filename_component(base ${src} NAME_WE)
    string(REGEX REPLACE "_.*$" "" group ${base})
    list(APPEND groups ${group})
    list(APPEND group_${group} ${src})
  endforeach()
  list(REMOVE_DUPLICATES groups)
  foreach(group ${groups})
    aridex_test(test_${folder}_${group} SOURCES ${group_${group}} LIBS ${G_LIBS})
  endforeach()
endfunction()

# aridex_test_reads(<test> <target>...): the test reads files that these
# targets write beside the program (bin/: the templates, the pictures); it
# finds them through ARIDEX_BIN_DIR (ARIDEX_PICTURES_DIR for the pictures)
# and is built after them. Without a target (no Qt 6 Gui, nothing draws the
# pictures) the test still builds, and fails on the missing file with what
# installs it.
function(aridex_test_reads test)
  target_compile_definitions(${test} PRIVATE ARIDEX_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    ARIDEX_PICTURES_DIR="${CMAKE_BINARY_DIR}/bin")
  foreach(t ${ARGN})
    if(TARGET ${t})
      add_dependencies(${test} ${t})
    endif()
  endforeach()
endfunction()

# aridex_bench(name SOURCES ... LIBS ...): its main program is
# bench/bench_main.cpp, which ends with status 1 when a benchmark reports an
# error (State::SkipWithError).
function(aridex_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark aridex_bench_main)
  aridex_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY ARIDEX_BENCHMARKS ${name})
endfunction()

# aridex_picture_program(name SOURCES ... LIBS ...): a program behind the
# documentation pictures of windows (tests/support/window_pictures.h), run
# offscreen (QT_QPA_PLATFORM=offscreen); built only with the desktop layer.
function(aridex_picture_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET aridex_desktop)
    return()
  endif()
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE aridex_desktop ${P_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  aridex_warnings(${name})
endfunction()

# aridex_window_library(<folder>): every .cpp of the calling folder becomes
# the static library aridex_<folder>, which may use forms, platform and
# workbooks. The folder's CMakeLists.txt links the window folders below it
# that it uses, each with its reason:
# target_link_libraries(aridex_<folder> PUBLIC aridex_<other>). No folder
# links one above it (test_layers_folder_links checks the includes against the
# links and the links for cycles).
function(aridex_window_library dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(aridex_${dir} STATIC ${srcs})
  target_include_directories(aridex_${dir} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(aridex_${dir} PUBLIC aridex_forms aridex_platform aridex_workbooks)
  aridex_warnings(aridex_${dir})
endfunction()

if(ARIDEX_FUZZ)
  # fuzz/coverage_ignore.txt: the library functions left out of the coverage
  # that guides libFuzzer (not out of the sanitizers). The compiler does not
  # name the list among a file's dependencies: its digest in the flags has
  # every file built again when it changes.
  set(coverage_ignore ${PROJECT_SOURCE_DIR}/fuzz/coverage_ignore.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${coverage_ignore})
  file(MD5 ${coverage_ignore} coverage_ignore_digest)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all
                      -fsanitize-coverage-ignorelist=${coverage_ignore} -DARIDEX_COVERAGE_IGNORE=${coverage_ignore_digest})
  add_link_options(-fsanitize=address,undefined)
endif()

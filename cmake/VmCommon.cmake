# Shared compile settings and helpers for every target of the project.

set(VM_WARNINGS -Wall -Wextra)

if(VM_FUZZ)
  # Coverage instrumentation for every library the fuzz targets link.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(VM_SANITIZER_ENV "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
endif()

# vm_library(<name> SHARED|STATIC SOURCES ... LIBS ...)
function(vm_library name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_INCLUDE" ${ARGN})
  add_library(${name} ${kind} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VM_WARNINGS})
  if(ARG_PUBLIC_INCLUDE)
    target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE})
  endif()
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

include(GoogleTest)

# vm_test(<name> SOURCES ... LIBS ... [LABELS ...] [ENV ...] [TIMEOUT <s>]
#         [WHOLE] [EXCLUDE <pattern> ...])
# A GoogleTest program run by CTest under Qt's offscreen platform, each case
# its own CTest entry (<Suite>.<Case>), so that one case can be picked with
# ctest -R and a failing one is named in the summary. The program gets the one
# test main of tests/common unless it brings its own.
# WHOLE keeps the program one entry: for programs whose cases share what is
# costly to set up once per run (a standalone server, a scratch database).
# EXCLUDE leaves cases (GoogleTest patterns) out of the entries, for cases
# that run under entries of their own with a different environment.
function(vm_test name)
  cmake_parse_arguments(ARG "WHOLE" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;EXCLUDE" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VM_WARNINGS})
  # Both mains are static: a program's own main wins over them, and the shared
  # one over GoogleTest's.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vm_test_main GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;VM_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts;VM_SOURCE_DIR=${CMAKE_SOURCE_DIR};${VM_SANITIZER_ENV};${ARG_ENV}")
  if(ARG_WHOLE)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES
      TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}" ENVIRONMENT "${environment}")
    return()
  endif()
  set(filter)
  if(ARG_EXCLUDE)
    list(JOIN ARG_EXCLUDE ":" excluded)
    set(filter TEST_FILTER "-${excluded}")
  endif()
  # Listed when CTest runs (not after the build), so that a build never runs a
  # test program; the list is read again whenever the program is newer.
  gtest_discover_tests(${name}
    EXTRA_ARGS --gtest_brief=1
    ${filter}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_CASES)
  # The discovered cases' properties are set by a script of our own run after
  # the list: the module's PROPERTIES would split the environment's entries.
  set(properties_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(GENERATE OUTPUT "${properties_file}" CONTENT
"if(${name}_CASES)
  set_tests_properties(\${${name}_CASES} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS \"${ARG_LABELS}\"
    ENVIRONMENT \"${environment}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties_file}")
endfunction()

# vm_fuzzer(<name> SOURCES ... LIBS ...): only with VM_FUZZ and clang.
function(vm_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VM_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# GoogleTest for the mingw target, built from Debian's sources, and the helper
# that turns a test program into one ctest entry per test.
set(GLIDEDECK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GLIDEDECK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(GLIDEDECK_TEST_TIMEOUT 120 CACHE STRING "Seconds one test may take under Wine")

# glidedeck_add_gtest(<target> SOURCES <files...> [LIBRARIES <libs...>]
#                     [NEEDS_DISPLAY] [RESOURCE_LOCK <name>] [NO_MAIN])
# Builds a test program and registers every TEST, TEST_F and TEST_P it declares
# as a ctest entry of its own, so that a crash ends one entry, not the suite.
# The entries are found by reading the sources, not by running the program.
function(glidedeck_add_gtest target)
  cmake_parse_arguments(T "NEEDS_DISPLAY;NO_MAIN" "RESOURCE_LOCK" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  glidedeck_warnings(${target})
  if(T_NO_MAIN)
    target_link_libraries(${target} PRIVATE ${T_LIBRARIES} gmock gtest)
  else()
    target_link_libraries(${target} PRIVATE ${T_LIBRARIES} gmock gtest_main)
  endif()
  # GoogleTest's own headers are not ours to keep warning-free.
  get_target_property(gtest_inc gtest INTERFACE_INCLUDE_DIRECTORIES)
  get_target_property(gmock_inc gmock INTERFACE_INCLUDE_DIRECTORIES)
  target_include_directories(${target} SYSTEM PRIVATE ${gtest_inc} ${gmock_inc})

  set(names)
  foreach(src IN LISTS T_SOURCES)
    get_filename_component(src_abs ${src} ABSOLUTE)
    if(NOT src_abs MATCHES "\\.(cpp|cc)$")
      continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src_abs})
    file(STRINGS ${src_abs} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P)[ \t]*\\(")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*(TEST|TEST_F|TEST_P)[ \t]*\\([ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*([A-Za-z0-9_]+)")
        set(macro ${CMAKE_MATCH_1})
        set(suite ${CMAKE_MATCH_2})
        set(name ${CMAKE_MATCH_3})
        if(macro STREQUAL "TEST_P")
          set(filter "*${suite}.${name}/*")
        else()
          set(filter "${suite}.${name}")
        endif()
        set(test_name "${target}.${suite}.${name}")
        list(FIND names ${test_name} seen)
        if(NOT seen EQUAL -1)
          message(FATAL_ERROR "Duplicate test ${test_name}")
        endif()
        list(APPEND names ${test_name})
        add_test(NAME ${test_name} COMMAND ${target} --gtest_filter=${filter})
        # The runner fails an entry whose filter matched no test.
        set_tests_properties(${test_name} PROPERTIES
          TIMEOUT ${GLIDEDECK_TEST_TIMEOUT}
          ENVIRONMENT "GLIDEDECK_REQUIRE_TEST_RUN=1"
          LABELS "${target}")
        if(T_NEEDS_DISPLAY)
          set_property(TEST ${test_name} APPEND PROPERTY LABELS display)
        endif()
        if(T_RESOURCE_LOCK)
          set_tests_properties(${test_name} PROPERTIES RESOURCE_LOCK ${T_RESOURCE_LOCK})
        endif()
      endif()
    endforeach()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${target}: no tests found in its sources")
  endif()
endfunction()

# Shared compile settings for every target of the project.
function(moxolar_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(MOXOLAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# moxolar_test(NAME SOURCES... [LIBS ...]): one GoogleTest executable registered with CTest.
# Its cases are named "NAME.Suite.Case", so `ctest -R test_app` runs one folder's tests.
function(moxolar_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  moxolar_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    MOXOLAR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MOXOLAR_TEST_DISC_DIR="${MOXOLAR_DISC_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# Shared compile settings for every target of the project.
function(moxolar_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(MOXOLAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# moxolar_game_folder(): the calling game folder's .cpp files (main.cpp aside) join the one game
# library.
function(moxolar_game_folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  target_sources(moxolar_game PRIVATE ${sources})
endfunction()

# moxolar_test(NAME SOURCES... [LIBS ...] [DISC]): one GoogleTest executable registered with CTest.
# Its cases are named "NAME.Suite.Case", so `ctest -R test_app` runs one folder's tests.
#   DISC  its tests read the built disc: building the program builds the disc first (or checks
#         that the disc named by MOXOLAR_DISC_FROM is there).
function(moxolar_test name)
  cmake_parse_arguments(T "DISC" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  moxolar_defaults(${name})
  # Tests include the shared helpers as "tests/support/...".
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(T_DISC)
    add_dependencies(${name} disc_in_use)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    MOXOLAR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MOXOLAR_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
    MOXOLAR_TEST_DISC_DIR="${MOXOLAR_READ_DISC_DIR}")
  include(GoogleTest)
  # Parameterised cases are named by their name generator alone ("Suite.Case/plain_file"), never by
  # a printed parameter value.
  gtest_discover_tests(${name} TEST_PREFIX "${name}." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# moxolar_fuzz(NAME SOURCES... [LIBS ...] [DISC_SEEDS pattern...]): one fuzz target, a program
# whose LLVMFuzzerTestOneInput feeds its bytes through one reader of outside input.
#   DISC_SEEDS  files of the built disc it starts from ("igb/*.igb", "GameData/Silver.txt"), or
#               absolute paths of other shipped inputs
#   tests/fuzz/seeds/NAME/        hand-made seeds (inputs the disc does not ship)
#   tests/fuzz/regressions/NAME/  every input a run found at fault, kept once mended
# With MOXOLAR_FUZZ (the `fuzz` preset: clang, libFuzzer, ASan+UBSan) it is a libFuzzer program
# that scripts/fuzz runs. In every other build it is a program that replays the seeds and the
# regression cases once, registered with CTest as fuzz.NAME, so the sanitizer build checks them.
function(moxolar_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;DISC_SEEDS" ${ARGN})
  set(target fuzz_${name})
  set(seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/${name})
  set(regressions ${CMAKE_SOURCE_DIR}/tests/fuzz/regressions/${name})
  set(disc_seeds "")
  foreach(pattern ${F_DISC_SEEDS})
    if(IS_ABSOLUTE ${pattern})
      list(APPEND disc_seeds ${pattern})
    else()
      list(APPEND disc_seeds ${MOXOLAR_READ_DISC_DIR}/${pattern})
    endif()
  endforeach()
  if(MOXOLAR_FUZZ)
    add_executable(${target} ${F_SOURCES})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    # scripts/fuzz runs every program in fuzz/ with the seed places written beside it.
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    string(REPLACE ";" "\n" seed_lines "${regressions};${seeds};${disc_seeds}")
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${target}.seeds "${seed_lines}\n")
    add_dependencies(fuzz_targets ${target})
  else()
    add_executable(${target} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fuzz/Replay.cpp)
    add_test(NAME fuzz.${name} COMMAND ${target} ${regressions} ${seeds} ${disc_seeds})
    set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  endif()
  moxolar_defaults(${target})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${F_LIBS})
endfunction()

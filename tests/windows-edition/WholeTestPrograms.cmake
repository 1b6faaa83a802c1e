# The test programs of the Windows build, run under Wine (the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR) by tools/windows/test-edition. What runs there: the rules
# and the record files. What does not, and why:
#   - the sound's tests (tests/audio) and the offscreen window tests (tests/windows): their
#     helpers still make folders and set the environment with POSIX calls (mkdtemp, setenv),
#     the sound's fault tests use Unix sockets, and the data folder tests POSIX modes;
#   - the real program under Xvfb, through X input and AT-SPI (tests/windows' RealProgram.*,
#     tests/program): they drive a Linux program; the installed Windows game is played under
#     Wine by tests/windows-edition instead;
#   - the install tree and Debian package tests (tests/install): Linux's layout and packages;
#   - the translations check (tests/translations): it runs Linux's lupdate at build time,
#     which the Linux build already does for the same sources;
#   - the record codec fuzz test: libFuzzer is clang's, on Linux.

# mogpon_add_test(name source... LIBS lib... [TIMEOUT seconds] [ENVIRONMENT variable...]):
# one test program, run whole, with further environment variables.
function(mogpon_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main mogpon_flags)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  mogpon_add_whole_test(${name} "" ${ARG_ENVIRONMENT})
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

# mogpon_discover_again(name SUFFIX suffix ENVIRONMENT variable...): the test program once
# more, named with the suffix, with further environment variables.
function(mogpon_discover_again name)
  cmake_parse_arguments(ARG "" "SUFFIX" "ENVIRONMENT" ${ARGN})
  mogpon_add_whole_test(${name} "${ARG_SUFFIX}" ${ARG_ENVIRONMENT})
endfunction()

function(mogpon_add_whole_test name suffix)
  add_test(NAME ${name}${suffix} COMMAND ${name})
  # Windows' own language settings aside, the program speaks Japanese unless LANGUAGE says
  # otherwise, as on Linux.
  set_tests_properties(${name}${suffix} PROPERTIES TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;LANGUAGE=;${ARGN}")
endfunction()

set(MOGPON_ENGLISH_ENVIRONMENT LANGUAGE=en)
find_package(GTest REQUIRED)
add_subdirectory(game)
add_subdirectory(data)

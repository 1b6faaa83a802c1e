# The test programs of the Windows build, run under Wine (the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR) by tools/windows/test-edition, each whole as one CTest
# test, in a Japanese Windows unless the test asks for an English one: the rules, the record
# files, the sound's pulled-mix tests (SDL's dummy driver, the packaged soundfont) and the
# offscreen window tests (Qt's offscreen platform, the packaged faces in fonts/ beside the
# test programs, added as the game adds them). What does not run there, and why:
#   - cases that test what only POSIX has, each in a file of its own built only elsewhere:
#     tests/data/posix_only_test.cpp (letter case, fork, a FIFO, modes, /proc, RLIMIT_FSIZE,
#     symbolic links: its head says why for each); tests/windows/data_folder_posix_test.cpp
#     (the data folder's modes and owner, HOME and XDG_DATA_HOME); and
#     tests/audio/sound_server_faults_linux_test.cpp (PulseAudio's socket that never
#     answers: Linux's sound server, reached through a Unix socket);
#   - DataFolder.AFailedMakingLeavesNothingBehind (window_tests), under Wine only: Wine
#     reports a path longer than Linux takes as ERROR_GEN_FAILURE, its server having no
#     Windows error for ENAMETOOLONG, where Windows refuses it with
#     ERROR_FILENAME_EXCED_RANGE; the list below leaves it out;
#   - the windows under Weston (framed_window_tests): Wayland is Linux's;
#   - the real program under Xvfb, through X input and AT-SPI (tests/windows' RealProgram.*,
#     tests/program): they drive a Linux program; the installed Windows game is played under
#     Wine by tests/windows-edition instead;
#   - the install tree and Debian package tests (tests/install): Linux's layout and packages;
#   - the translations check (tests/translations): it runs Linux's lupdate at build time,
#     which the Linux build already does for the same sources;
#   - the record codec fuzz test and the sound's fuzz targets: libFuzzer is clang's, on Linux.
# The soak test plays its 500 games there too, but measures no memory: Windows has no PSS.

# The cases each program leaves out under Wine (gtest names), each named above with why.
set(MOGPON_NOT_UNDER_WINE_window_tests DataFolder.AFailedMakingLeavesNothingBehind)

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
  set(filter "")
  if(MOGPON_NOT_UNDER_WINE_${name})
    list(JOIN MOGPON_NOT_UNDER_WINE_${name} ":" cases)
    set(filter --gtest_filter=-${cases})
  endif()
  add_test(NAME ${name}${suffix} COMMAND ${name} ${filter})
  # The program speaks the language of Windows, which Wine takes from LC_ALL: a Japanese
  # Windows (code page 932 its ANSI code page) unless the test asks for an English one.
  set_tests_properties(${name}${suffix} PROPERTIES TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;LC_ALL=ja_JP.UTF-8;SDL_SOUNDFONTS=${MOGPON_WINE_SOUNDFONT};${ARGN}")
endfunction()

set(MOGPON_ENGLISH_ENVIRONMENT LC_ALL=en_US.UTF-8)
# The soundfont the package brings (dist/windows/make_payload.sh), where the sound's tests
# find it under Wine: Wine's drive Z: is the root of the system the tests run in.
set(MOGPON_WINE_SOUNDFONT Z:/usr/share/sounds/sf2/TimGM6mb.sf2)
find_package(GTest REQUIRED)
add_subdirectory(game)
add_subdirectory(data)
add_subdirectory(audio)
add_subdirectory(windows)

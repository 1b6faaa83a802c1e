# Building for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model through winpthreads, which std::thread and std::mutex need). The one
# toolchain of the Windows libraries, the unit tests and the game:
#   cmake -S <source> -B <build> --toolchain cmake/mingw-w64-x86_64.cmake \
#     [-DMOGPON_WINDOWS_LIBS=<folder tools/windows-libraries prints>]
# Libraries are looked for in MinGW's own folder and in MOGPON_WINDOWS_LIBS (a cache
# variable or the environment's), never among the host's; programs such as Qt's host tools
# are the host's. Programs built with it run under Wine (CMAKE_CROSSCOMPILING_EMULATOR),
# so CTest runs them as on Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MOGPON_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MOGPON_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MOGPON_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MOGPON_MINGW_TRIPLET}-windres)

if(NOT MOGPON_WINDOWS_LIBS AND DEFINED ENV{MOGPON_WINDOWS_LIBS})
  set(MOGPON_WINDOWS_LIBS "$ENV{MOGPON_WINDOWS_LIBS}")
endif()
# try_compile's projects read this file again: they get the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MOGPON_WINDOWS_LIBS)

set(CMAKE_FIND_ROOT_PATH /usr/${MOGPON_MINGW_TRIPLET})
if(MOGPON_WINDOWS_LIBS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${MOGPON_WINDOWS_LIBS}")
  list(APPEND CMAKE_PREFIX_PATH "${MOGPON_WINDOWS_LIBS}")
  set(ENV{PKG_CONFIG_LIBDIR} "${MOGPON_WINDOWS_LIBS}/lib/pkgconfig:/usr/${MOGPON_MINGW_TRIPLET}/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/${MOGPON_MINGW_TRIPLET}/lib/pkgconfig")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(MOGPON_WINE NAMES wine wine64)
if(MOGPON_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MOGPON_WINE})
endif()

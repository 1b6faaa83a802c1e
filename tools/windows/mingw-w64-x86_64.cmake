# CMake toolchain for 64-bit Windows with Debian's MinGW-w64 (GCC, POSIX threads through
# winpthreads). Libraries are looked for in MinGW's own folder and in MOGPON_WINDOWS_LIBS,
# the folder tools/windows-libraries prints (a cache variable or the environment's), never
# among the host's; programs such as Qt's host tools are the host's.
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

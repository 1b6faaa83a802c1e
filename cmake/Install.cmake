# Where an installed game keeps its parts, relative to the install prefix:
#
#   bin/mogpon2                      a symbolic link to the game program, for PATH and the menu
#   libexec/mogpon2/mogpon2          the game program, and any module it loads, side by side
#   share/mogpon2/                   its pictures, effects and tunes
#   share/applications/, share/metainfo/, share/icons/hicolor/   what the desktop shows of it
#
# The program finds its pictures, effects and tunes from its own folder, so an installed tree
# works wherever it is moved or unpacked (DESTDIR, a package, another prefix).
include(GNUInstallDirs)

# The name the desktop knows the game by: desktop entry, AppStream component, icon and the
# Wayland app id all use it.
set(MOGPON_APP_ID "io.github.mogpon2.mogpon2" CACHE STRING "Desktop entry and AppStream id of the game")
set(MOGPON_HOMEPAGE "https://github.com/mogpon2/mogpon2" CACHE STRING "The game's home page")
set(MOGPON_SCREENSHOT_URL "https://raw.githubusercontent.com/mogpon2/mogpon2/main/dist/screenshots"
  CACHE STRING "Where software centres fetch the screenshots in dist/screenshots from")

if(WIN32)
  # One folder, as Windows programs are: the program with its DLLs, its assets in assets/.
  set(MOGPON_INSTALL_PROGRAM_DIR .)
  set(MOGPON_INSTALL_ASSET_DIR assets)
  set(MOGPON_ASSETS_FROM_PROGRAM assets)
else()
  set(MOGPON_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/mogpon2)
  set(MOGPON_INSTALL_ASSET_DIR ${CMAKE_INSTALL_DATADIR}/mogpon2)
  file(RELATIVE_PATH MOGPON_ASSETS_FROM_PROGRAM
    ${CMAKE_INSTALL_FULL_LIBEXECDIR}/mogpon2 ${CMAKE_INSTALL_FULL_DATADIR}/mogpon2)
  file(RELATIVE_PATH MOGPON_PROGRAM_FROM_BIN
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/mogpon2/mogpon2)
endif()

# mogpon_install_beside_program(target...): installs executables into the program's folder.
function(mogpon_install_beside_program)
  install(TARGETS ${ARGN}
    RUNTIME DESTINATION ${MOGPON_INSTALL_PROGRAM_DIR}
    LIBRARY DESTINATION ${MOGPON_INSTALL_PROGRAM_DIR})
endfunction()

# The Debian package: `cpack -G DEB` in the build folder makes mogpon2_<version>-1_<arch>.deb.
# Library dependencies come from the installed binaries (dpkg-shlibdeps); the rest is what
# the game needs at run time but does not link: the soundfont its tunes are rendered with,
# the Japanese fonts its windows are laid out for, Qt's Wayland platform and Qt's own
# Japanese texts for the standard dialogs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mogpon2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Mogpon 2 maintainers <maintainers@users.noreply.c-seed-d22747e0.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "whack-the-creature arcade game in Japanese (モグポン２)")
set(CPACK_PACKAGE_DESCRIPTION
  "The world is about to collapse, and only you can save it: a little creature
pops up somewhere in the window at every tick of the clock, and you click it as
often as you can before the countdown runs out. Eight player slots keep each
player's statistics, and a ten-place table keeps the best games. The texts are
Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MOGPON_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "timgm6mb-soundfont, fonts-monapo, fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-wayland, qt6-translations-l10n")
include(CPack)

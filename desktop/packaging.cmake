# The Debian package, built by CPack's DEB generator (./scripts/package):
# talmorex_<version>_<arch>.deb with the programs, the data files, the
# manual pages, the desktop entry, icons and metadata, and the copyright
# file. Its dependencies come from the shared libraries the programs link
# (dpkg-shlibdeps), so they cannot drift from the build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talmorex)
set(CPACK_PACKAGE_VENDOR "The Talmorex Video Poker developers")
set(CPACK_PACKAGE_CONTACT ${TALMOREX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "five-card draw video poker in a window or a terminal")
# CPack puts the summary first and indents the rest as Debian wants it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Talmorex Video Poker is a video poker machine on the PC's VGA screen, in a
window of its own or in a terminal: put in one to five coins, hold the
cards you want, draw once; a pair of Jacks or better pays. The payoff
table is yours to edit, and the stake and rules are kept from one evening
to the next.

talmorex-analyze gives the exact odds of every hold of a hand and what a
payoff table returns with perfect play.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Libraries opened only when first used, which dpkg-shlibdeps cannot see.
# SDL and Xlib draw the window, which the desktop entry opens: a package
# installed without its recommendations must still start from the menu, so
# they are dependencies. The print spooler's library (printing) and libpng
# (pictures of the screen) are recommended: the game plays without them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libx11-6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2, libpng16-16")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed with DESTDIR, so that what the install writes (the desktop
# entry's path of the program) sees the prefix the package has, /usr, not
# CPack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
# Stripped as Debian strips a package's programs: without the compiler's
# version notes (.comment, .note), which nothing reads at run time.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_notes.cmake)
set(CPACK_TALMOREX_STRIP ${CMAKE_STRIP})
set(CPACK_TALMOREX_PROGRAMS ${CPACK_PACKAGING_INSTALL_PREFIX}/${TALMOREX_INSTALL_GAMESDIR})
# Directories as Debian wants them (0755), whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

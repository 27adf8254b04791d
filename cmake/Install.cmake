# Installing the game (`cmake --install build --prefix P`) and its Debian package
# (`cpack -G DEB` in the build folder): the binary, its content where the binary finds it
# (share/fishfarm/content beside bin/, see app/ContentRoot.cpp), and what a desktop looks for:
# the desktop entry, the icon at the icon theme's sizes (tools/make_icons.py draws them) and
# the AppStream metainfo.
include(GNUInstallDirs)
set(FISHFARM_APP_ID io.fishfarm.FishFarm)
# Installing and packing take what the build made; they never start a build themselves (the
# install test packs the build it belongs to while other tests run).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS fishfarm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/fishfarm/content)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${FISHFARM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${FISHFARM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_PACKAGE_NAME fishfarm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fish farming game: raise fish in ponds, sell them, grow the farm")
set(CPACK_PACKAGE_CONTACT "Fish Farm developers <fishfarm@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The Debian packages of the libraries the binary links against, worked out by dpkg-shlibdeps;
# OpenGL itself is opened at run time through libepoxy, so its package is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
include(CPack)

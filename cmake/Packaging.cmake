# `cmake --install`: the programs in bin, the schema in share/tarnwick (where an installed program
# looks for it, see InstalledShareFolder), example systemd units; `cpack -G DEB` packs the same.
install(TARGETS tarnwick tarnwick-ftp tarnwick-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/schema/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarnwick/schema)

set(TARNWICK_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE PATH
    "Folder for the example systemd units, relative to the prefix")
# The units name the program without a folder: systemd finds it in /usr/bin or /usr/local/bin,
# so one unit text serves `cmake --install` and the package alike.
file(GLOB TARNWICK_UNITS ${PROJECT_SOURCE_DIR}/packaging/systemd/*)
install(FILES ${TARNWICK_UNITS} DESTINATION ${TARNWICK_SYSTEMD_UNIT_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarnwick)

configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${CMAKE_BINARY_DIR}/debian/postinst @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tarnwick)
set(CPACK_PACKAGE_CONTACT "Tarnwick developers <tarnwick@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Polling station: exchanges Firebird data packages between a head office and its stores over FTP")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Libraries the programs link come from dpkg-shlibdeps (libfbclient2 brings the engine's messages,
# libqt6gui6 Qt's offscreen platform for jobs without a display); the embedded Firebird engine is
# loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, adduser")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-pyftpdlib")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

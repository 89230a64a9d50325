# An installable Linux game: `cmake --install` lays out, under the prefix,
#   bin/familyday
#   share/familyday/scenes, share/familyday/assets   (found from the executable: app/data_dir.hpp)
#   share/applications/<app id>.desktop, share/metainfo/<app id>.metainfo.xml
#   share/icons/hicolor/256x256/apps/<app id>.png     (drawn from the title art: tools/make_icon.py)
#   share/man/man6/familyday.6.gz                     (made from --help by help2man)
# and `make package` (CPack) builds a Debian package of the same, its dependencies worked out
# from the libraries the executable links (dpkg-shlibdeps).
include(GNUInstallDirs)

install(TARGETS familyday RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The lookup beside the executable expects bin/ and share/ side by side.
# scenes/levels/ holds the level sources the generator merges into GamePlay.json: not shipped.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes/ DESTINATION share/${FD_GAME_NAME}/scenes PATTERN "levels" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/${FD_GAME_NAME}/assets OPTIONAL
        PATTERN "README.md" EXCLUDE)

set(_fd_pkg ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/familyday.desktop.in ${_fd_pkg}/${FD_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/familyday.metainfo.xml.in ${_fd_pkg}/${FD_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_fd_pkg}/${FD_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${_fd_pkg}/${FD_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/familyday.png DESTINATION share/icons/hicolor/256x256/apps
        RENAME ${FD_APP_ID}.png)

# The man page, section 6 (games), from the executable's own --help and --version.
find_program(FD_HELP2MAN help2man)
find_program(FD_GZIP gzip)
if(FD_HELP2MAN AND FD_GZIP)
  add_custom_command(
    OUTPUT ${_fd_pkg}/${FD_GAME_NAME}.6.gz
    COMMAND ${FD_HELP2MAN} --no-info --no-discard-stderr --section 6 --source "${FD_GAME_NAME} ${PROJECT_VERSION}"
            --name "a mother's family day in ten levels" --output ${_fd_pkg}/${FD_GAME_NAME}.6 $<TARGET_FILE:familyday>
    COMMAND ${FD_GZIP} -9nf ${_fd_pkg}/${FD_GAME_NAME}.6
    DEPENDS familyday
    COMMENT "Man page from familyday --help" VERBATIM)
  add_custom_target(manpage ALL DEPENDS ${_fd_pkg}/${FD_GAME_NAME}.6.gz)
  install(FILES ${_fd_pkg}/${FD_GAME_NAME}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man or gzip not found: no man page (scripts/install-deps installs help2man)")
endif()

# ---- the Debian package ------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${FD_GAME_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillbrook")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "a mother's family day in ten levels")
set(CPACK_PACKAGE_DESCRIPTION
    "A single-player 3D game: ten levels of a mother's family day, in the house and driving through the town.")
set(CPACK_PACKAGE_CONTACT "Quillbrook games <games@quillbrook.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, so not found by dpkg-shlibdeps: the UI font is read from the system.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)

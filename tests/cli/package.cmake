# The installable game (cmake/install.cmake): the layout under a prefix, played from an
# unrelated folder, and the Debian package installed, played and removed (root only; skipped
# otherwise). Both install from this build folder, one at a time.
if(CMAKE_CXX_FLAGS MATCHES "sanitize")
  return()  # the release build's tests cover the package; a sanitizer build is not shipped
endif()
add_test(NAME install_layout COMMAND sh ${CMAKE_SOURCE_DIR}/tools/package_check.sh install ${CMAKE_BINARY_DIR})
set_tests_properties(install_layout PROPERTIES LABELS "package" TIMEOUT 300 RESOURCE_LOCK fd_install
                     PASS_REGULAR_EXPRESSION "10 of 10 levels done")
add_test(NAME package_deb COMMAND sh ${CMAKE_SOURCE_DIR}/tools/package_check.sh deb ${CMAKE_BINARY_DIR})
set_tests_properties(package_deb PROPERTIES LABELS "package" TIMEOUT 1200 RESOURCE_LOCK fd_install
                     SKIP_RETURN_CODE 77)

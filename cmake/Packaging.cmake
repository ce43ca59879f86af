# The Debian package (cpack -G DEB, or the "package" target): what cmake --install
# puts under /usr, its dependencies computed from the libraries the program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cucivo)
set(CPACK_PACKAGE_VERSION ${CUCIVO_VERSION})
set(CPACK_PACKAGE_VENDOR "Cucivo Software")
set(CPACK_PACKAGE_CONTACT "Cucivo Software <assistenza@cucivo.it>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tailor shop management: clients, services and appointments")
set(CPACK_PACKAGE_DESCRIPTION "Cucivo keeps the archive of a tailor shop's clients (measurements,
tax identifiers, pending issues, attached documents), the services provided
to each client with the amounts paid, and the appointments, with an agenda
that announces the imminent ones. Every archive can be searched, printed and
exported to spreadsheet files. The interface is in Italian.")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.cucivo.it")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, loaded at run time: the Italian texts of the toolkit's dialogs and the
# decoder of the notice sound.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, gstreamer1.0-plugins-good")
include(CPack)

# Installing Pelomar like a desktop program (cmake --install) and its Debian package (cpack -G DEB).
# Every destination is relative to the install prefix; nothing is written anywhere else.
include(GNUInstallDirs)

set(PELOMAR_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS Pelomar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PELOMAR_PACKAGING_DIR}/Pelomar.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PELOMAR_PACKAGING_DIR}/pelomar.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PELOMAR_PACKAGING_DIR}/pelomar.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)

# The manual page goes out gzipped, as Debian keeps them.
find_program(PELOMAR_GZIP gzip REQUIRED)
set(pelomar_man_gz ${CMAKE_CURRENT_BINARY_DIR}/packaging/Pelomar.1.gz)
add_custom_command(
    OUTPUT ${pelomar_man_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
    COMMAND ${CMAKE_COMMAND} -E copy ${PELOMAR_PACKAGING_DIR}/Pelomar.1 ${CMAKE_CURRENT_BINARY_DIR}/packaging/Pelomar.1
    COMMAND ${PELOMAR_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/packaging/Pelomar.1
    DEPENDS ${PELOMAR_PACKAGING_DIR}/Pelomar.1
    COMMENT "Packing the manual page"
    VERBATIM)
add_custom_target(pelomar_manpage ALL DEPENDS ${pelomar_man_gz})
install(FILES ${pelomar_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Draws packaging/pelomar.png from the shapes of pelomar.svg; run by hand after changing the icon.
add_executable(pelomar_make_icon EXCLUDE_FROM_ALL ${PELOMAR_PACKAGING_DIR}/make-icon.cpp)
target_link_libraries(pelomar_make_icon PRIVATE kol_common Qt6::Gui)

# The program loads Qt's German texts (qtbase_de.qm) from QLibraryInfo's translations folder, the one the
# Qt packages of the system fill; the package depends on them instead of carrying a copy.
set(PELOMAR_QT_TRANSLATIONS_DIR "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
if(NOT EXISTS "${PELOMAR_QT_TRANSLATIONS_DIR}/qtbase_de.qm")
    message(WARNING "${PELOMAR_QT_TRANSLATIONS_DIR}/qtbase_de.qm is missing: Qt's dialog buttons will be "
                    "English (Debian: install qt6-translations-l10n)")
endif()

# Debian package: pelomar_<version>_<arch>.deb
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelomar)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Datensicherung: sichert neuere Dateien in ein Sicherungsverzeichnis")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PELOMAR_PACKAGING_DIR}/description.txt)
set(CPACK_PACKAGE_CONTACT "Velmora <pelomar@velmora.invalid>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What the program needs at run time beyond the libraries it links: the SQLite driver, the platform
# plug-ins that open windows, and Qt's translations.
set(pelomar_runtime_depends libqt6sql6-sqlite qt6-qpa-plugins qt6-translations-l10n)
find_program(PELOMAR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PELOMAR_DPKG_SHLIBDEPS)
    # dpkg-shlibdeps names the packages of the linked libraries (Qt, libc, libstdc++) with their versions.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    list(PREPEND pelomar_runtime_depends libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libstdc++6 libc6)
endif()
list(JOIN pelomar_runtime_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

include(CPack)

# What the Debian package holds besides the binary, and how CPack makes it:
#   cmake --build build --target package   ->   build/halcyra_<version>_<arch>.deb
include(GNUInstallDirs)

set(HALCYRA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(HALCYRA_APP_ID org.halcyra.Halcyra)
set(HALCYRA_MAINTAINER "Halcyra Maintainers <maintainers@halcyra.org>"
    CACHE STRING "The Maintainer field of the package")

# Debian wants the manual and the changelog compressed, reproducibly (no name, no date).
find_program(HALCYRA_GZIP gzip REQUIRED)
set(compressed)
foreach(source halcyra.1 changelog)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/packaging/${source}.gz)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
        COMMAND ${HALCYRA_GZIP} -9n -c ${HALCYRA_PACKAGING_DIR}/${source} > ${output}
        DEPENDS ${HALCYRA_PACKAGING_DIR}/${source}
        VERBATIM)
    list(APPEND compressed ${output})
endforeach()
add_custom_target(halcyra_packaging_files ALL DEPENDS ${compressed})

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/halcyra.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
    ${HALCYRA_PACKAGING_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/halcyra)
install(FILES ${HALCYRA_PACKAGING_DIR}/${HALCYRA_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size 48 128 256)
    install(FILES ${HALCYRA_PACKAGING_DIR}/icons/halcyra-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
        RENAME halcyra.png)
endforeach()
install(FILES ${HALCYRA_PACKAGING_DIR}/completions/halcyra.bash
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME halcyra)
install(FILES ${HALCYRA_PACKAGING_DIR}/completions/_halcyra
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions)
install(FILES ${HALCYRA_PACKAGING_DIR}/completions/halcyra.fish
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME halcyra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${HALCYRA_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HALCYRA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://halcyra.org/)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reclaim the disk space developer tools leave behind")
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Halcyra finds the disk space that software developers lose to regenerable
files in their own home folder: build products and compiler caches,
package-manager and application caches, idle node_modules folders, unused
language versions, installers left in Downloads, oversized logs, old archives
and dormant projects. It lists them by category with size, last activity, a
risk mark and a note, and only after an explicit confirmation moves the chosen
ones to the Trash (with Undo), deletes them or empties logs in place.
.
The window has a terminal counterpart: halcyra scan and halcyra clean, with
JSON output for scripts.")
# The libraries come from the binary; what it loads at run time by name does not: the QML
# modules of the window, its fonts, the SVG icon plugin, and unzip for listing archives.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-dialogs, \
qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, qml6-module-qtquick-templates, \
qml6-module-qtquick-window, qml6-module-qtqml, qml6-module-qtqml-workerscript, \
qml6-module-qt-labs-folderlistmodel, libqt6svg6, \
fonts-material-design-icons-iconfont, fonts-inter, fonts-jetbrains-mono, fonts-comfortaa, unzip")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)

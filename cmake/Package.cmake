# SPDX-License-Identifier: GPL-3.0-or-later
# Installed files besides the programs, and the Debian package (cmake --build build --target package).

# Manual pages, compressed as Debian wants them.
find_program(GZIP gzip REQUIRED)
function(wox_gzip source gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${GZIP} -9nc ${source} > ${gz}
    DEPENDS ${source} VERBATIM)
endfunction()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
foreach(page wox zavolisp)
  wox_gzip(${CMAKE_SOURCE_DIR}/share/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  list(APPEND WOX_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
wox_gzip(${CMAKE_SOURCE_DIR}/share/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(manpages ALL DEPENDS ${WOX_MAN_PAGES} ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${WOX_MAN_PAGES} DESTINATION share/man/man1)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION share/doc/wox)

# The icon in the sizes icon themes look for, drawn from the SVG.
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/wox.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/share/wox.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/share/wox.svg VERBATIM)
    list(APPEND WOX_ICONS ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(icons ALL DEPENDS ${WOX_ICONS})
else()
  message(WARNING "rsvg-convert not found (librsvg2-bin): the PNG icons are left out")
endif()

# The desktop entry and the AppStream metadata share the component id.
set(WOX_APP_ID io.github.wox_editor.wox)
install(FILES share/${WOX_APP_ID}.desktop DESTINATION share/applications)
install(FILES share/${WOX_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES share/wox-mime.xml DESTINATION share/mime/packages RENAME wox.xml)
install(FILES share/autoload.lsp DESTINATION share/wox)
install(FILES share/copyright DESTINATION share/doc/wox)
install(FILES share/lintian-overrides DESTINATION share/lintian/overrides RENAME wox)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Wox developers <wox-editor@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://wox-editor.github.io/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmable programmer's editor scripted in Zavolisp")
set(CPACK_PACKAGE_DESCRIPTION "Wox is a text editor for programmers with projects, syntax
highlighting for C/C++, Pascal, HTML and Zavolisp, and a built-in LISP dialect
(Zavolisp) for commands, hooks and user functions. Its user interface is Czech.
The package also holds zavolisp, which runs Zavolisp scripts on the command
line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped the way Debian strips, after staging (cpack's own strip keeps .comment).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageStrip.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, as dpkg-shlibdeps finds them; the translations are read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation | fonts-dejavu-core")
# The language servers the editor starts when they are installed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "clangd, python3-pylsp")
include(CPack)

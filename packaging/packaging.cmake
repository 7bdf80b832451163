# The packages users install, made by CPack (scripts/package.sh runs it in
# each build): from the POSIX build a Debian package, fhk_VERSION_ARCH.deb;
# from the Windows build a zip, fhk-VERSION-windows-x86_64.zip, with both
# programs side by side at its top. Both carry the project's one version and
# the license in LICENSE.
set(FHK_PACKAGE_MAINTAINER "fhk developers <fhk@example.org>" CACHE STRING
  "The Debian package's maintainer")

set(CPACK_PACKAGE_NAME fhk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "run-length encoder with Hungarian full-screen messages")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)

if(WIN32)
  # The Windows user's texts, with Windows line ends, beside the programs.
  set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${packaging_dir}/README.txt @ONLY
    NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${packaging_dir}/LICENSE.txt @ONLY
    NEWLINE_STYLE CRLF)
  install(FILES ${packaging_dir}/README.txt ${packaging_dir}/LICENSE.txt DESTINATION .)

  # The programs keep their line tables, so that the code locations of a
  # fatal report can be named from the very files users have.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME fhk-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
else()
  include(GNUInstallDirs)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FHK_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

  # The copyright file in Debian's machine-readable form, made from LICENSE
  # (Debian calls the MIT license Expat).
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  if(NOT license MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
    message(FATAL_ERROR "LICENSE: expected the MIT license with one copyright line")
  endif()
  set(FHK_COPYRIGHT "${CMAKE_MATCH_1}")
  string(REPLACE "\n\n" "\n.\n" FHK_LICENSE_TEXT "${CMAKE_MATCH_2}")
  string(REPLACE "\n" "\n " FHK_LICENSE_TEXT " ${FHK_LICENSE_TEXT}")
  set(CPACK_FHK_DEBIAN_DOCS ${PROJECT_BINARY_DIR}/packaging)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CPACK_FHK_DEBIAN_DOCS}/copyright @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${CPACK_FHK_DEBIAN_DOCS}/changelog COPYONLY)
  # Compresses the manual pages, adds the copyright and the changelog and
  # sets the directories' modes once the files are staged, as Debian wants
  # them.
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_staging.cmake)
endif()

include(CPack)

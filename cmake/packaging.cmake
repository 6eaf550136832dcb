# The Debian package: cpack -G DEB in the build directory makes one .deb of the tools (both
# programs, their manuals, the copyright and changelog, and the Python module when it is built). The library and headers are installed by
# cmake --install (component dev) but are not part of the package.
set(TORVEL_MAINTAINER "TORVEL developers <torvel-maintainers@example.org>"
    CACHE STRING "The package's Maintainer field: a name and an address")

# Debian keeps manuals and changelogs compressed, without a time stamp so that builds repeat.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(packaged_docs ${CMAKE_BINARY_DIR}/packaged)
foreach(page torvel.1 torvel-check.1)
    add_custom_command(OUTPUT ${packaged_docs}/${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${packaged_docs}
        COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/doc/${page} > ${packaged_docs}/${page}.gz
        DEPENDS ${PROJECT_SOURCE_DIR}/doc/${page} VERBATIM)
    list(APPEND packaged_files ${packaged_docs}/${page}.gz)
    install(FILES ${packaged_docs}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT tools)
endforeach()
add_custom_command(OUTPUT ${packaged_docs}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaged_docs}
    COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${packaged_docs}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(packaged_docs ALL DEPENDS ${packaged_files} ${packaged_docs}/changelog.gz)
install(FILES ${packaged_docs}/changelog.gz packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/torvel COMPONENT tools)
install(FILES packaging/lintian-overrides RENAME torvel
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT tools)

set(CPACK_PACKAGE_NAME torvel)
set(CPACK_PACKAGE_CONTACT "${TORVEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TORVEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "drift-corrected concentrations from a multi-channel gas measurement run")
# CPack puts the summary first and indents every line of this; an empty line is a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"torvel reads the channel records of a multi-channel gas measurement run and
the reference concentrations, interpolates each channel's reference response
linearly in time between its reference records, corrects for pressure and
temperature, and writes a tab-separated table, with the same bytes on every
platform.

torvel-check explains a data set before its table is trusted: what torvel
makes of each channel and calibration entry, the traps of the file formats
that change a table silently, and a plot of the drift correction.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL tools)
# With the Python module built, the package carries it too, where Debian's python3 looks
# (component python-deb); CPack computes the libraries it needs, and the Python it was built for
# is a dependency of its own.
if(TORVEL_PYTHON)
    list(APPEND CPACK_COMPONENTS_ALL python-deb)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${TORVEL_PYTHON_DEPENDS}")
    string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "

The Python package torvel makes the same runs and checks in-process.")
endif()
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS OFF)
include(CPack)

# The package's copyright file in Debian's machine-readable form, its
# licence text taken from LICENSE (MIT, which Debian calls Expat).
if(UNIX AND NOT APPLE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
    string(REGEX REPLACE "^MIT License\n\n" "" license "${license}")
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${license}")
    set(copyright_holder "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "\n$" "" license "${license}")
    # Each line indented by one blank; an empty line becomes " .".
    string(REPLACE "\n\n" "\n.\n" license "${license}")
    string(REPLACE "\n" "\n " license "${license}")
    file(WRITE ${PROJECT_BINARY_DIR}/copyright
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "Upstream-Name: Zelto\n"
        "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n"
        "\n"
        "Files: *\n"
        "Copyright: ${copyright_holder}\n"
        "License: Expat\n"
        " ${license}\n")
    install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelto)
endif()

# Manual pages for the programs, made by help2man from their own --help and
# installed compressed, as Debian wants them. Without help2man the build
# goes on without them.
if(UNIX AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING)
    find_program(ZELTO_HELP2MAN help2man)
    find_program(ZELTO_GZIP gzip)
    if(ZELTO_HELP2MAN AND ZELTO_GZIP)
        set(ZELTO_MAN_NAMES
            "zelto=window that converts KIM-1 binary images to paper tape and back"
            "zeltoconv=convert KIM-1 binary images, paper tapes and cassette recordings"
            "zeltolink=load a program into a KIM-1 over its serial line and read its memory back"
            "kim1board=a model of a KIM-1 on a pseudo-terminal, for trying zeltolink without a board")
        set(pages)
        set(programs)
        foreach(entry IN LISTS ZELTO_MAN_NAMES)
            string(REPLACE "=" ";" entry "${entry}")
            list(GET entry 0 program)
            list(GET entry 1 summary)
            if(NOT TARGET ${program})
                continue()
            endif()
            set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
            # help2man reads the help through cmake/man-help.sh, under the
            # program's own name, which it gives the page.
            set(help ${CMAKE_BINARY_DIR}/man/help/${program})
            file(GENERATE OUTPUT ${help}
                CONTENT "#!/bin/sh\nexec /bin/sh '${PROJECT_SOURCE_DIR}/cmake/man-help.sh' '$<TARGET_FILE:${program}>' \"$@\"\n"
                FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
            add_custom_command(OUTPUT ${page}.gz
                COMMAND ${ZELTO_HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
                        --name=${summary} --include=${PROJECT_SOURCE_DIR}/resources/zelto-man.h2m
                        --output=${page} ${help}
                COMMAND ${ZELTO_GZIP} -9nf ${page}
                DEPENDS ${program} ${help} ${PROJECT_SOURCE_DIR}/cmake/man-help.sh
                        ${PROJECT_SOURCE_DIR}/resources/zelto-man.h2m
                COMMENT "Writing the manual page of ${program}"
                VERBATIM)
            list(APPEND pages ${page}.gz)
            list(APPEND programs $<TARGET_FILE:${program}>)
            install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
        endforeach()
        add_custom_target(zelto_man_pages ALL DEPENDS ${pages})
        if(ZELTO_BUILD_TESTS)
            add_test(NAME man_pages COMMAND ${PROJECT_SOURCE_DIR}/tests/man_pages.sh ${CMAKE_BINARY_DIR}/man ${programs})
        endif()
    else()
        message(STATUS "help2man or gzip not found: the manual pages are not made")
    endif()
endif()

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
            "zeltolink=load a program into a KIM-1 over its serial line and read its memory back")
        set(pages)
        foreach(entry IN LISTS ZELTO_MAN_NAMES)
            string(REPLACE "=" ";" entry "${entry}")
            list(GET entry 0 program)
            list(GET entry 1 summary)
            if(NOT TARGET ${program})
                continue()
            endif()
            set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
            add_custom_command(OUTPUT ${page}.gz
                COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                COMMAND ${ZELTO_HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
                        --name=${summary} --include=${PROJECT_SOURCE_DIR}/resources/zelto-man.h2m
                        --output=${page} $<TARGET_FILE:${program}>
                COMMAND ${ZELTO_GZIP} -9nf ${page}
                DEPENDS ${program} ${PROJECT_SOURCE_DIR}/resources/zelto-man.h2m
                COMMENT "Writing the manual page of ${program}"
                VERBATIM)
            list(APPEND pages ${page}.gz)
            install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
        endforeach()
        add_custom_target(zelto_man_pages ALL DEPENDS ${pages})
    else()
        message(STATUS "help2man or gzip not found: the manual pages are not made")
    endif()
endif()

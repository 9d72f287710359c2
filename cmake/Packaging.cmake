# A Debian package that pulls in the Qt runtime it was linked against, Qt
# Serial Port included.
set(CPACK_PACKAGE_NAME zelto)
set(CPACK_PACKAGE_VENDOR "Zelto developers")
set(CPACK_PACKAGE_CONTACT "Zelto developers <zelto@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KIM-1 paper tape converter")
# One text: set() would join the lines into a list, with a ";" before each.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Converts binary memory images for the KIM-1 single-board computer into the\n"
    "KIM-1 paper tape format and back, checking every record. A window (zelto)\n"
    "and a command-line converter (zeltoconv); zeltolink loads a program into\n"
    "the board over its serial line and reads its memory back. Both converters\n"
    "also read and write the board's cassette records, as recordings (WAV, FLAC,\n"
    "AIFF) and as MAME's .kim cassettes. kim1board, a model of the board on a\n"
    "pseudo-terminal, is there for trying zeltolink without one.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded only when a recording is read or written, so not found by shlibdeps.
if(ZELTO_AUDIO_FILES)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsndfile1")
endif()
set(CPACK_STRIP_FILES ON)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCopyright.cmake)
include(CPack)

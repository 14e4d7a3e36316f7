# Brings in JUCE: the installed package by default, or a source tree named by
# VELUNOR_JUCE_DIR (for example JUCE 8 on a Windows machine).
if(VELUNOR_JUCE_DIR)
    add_subdirectory("${VELUNOR_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)
    # The framework's project sets its version in its own directory scope only.
    get_directory_property(JUCE_VERSION DIRECTORY "${VELUNOR_JUCE_DIR}" DEFINITION JUCE_VERSION)
else()
    find_package(JUCE CONFIG REQUIRED)
    # The package's image and zip code expects system libraries a MinGW build must bring.
    if(MINGW)
        include(VelunorWindowsCodecs)
    endif()
endif()

message(STATUS "Velunor: building against JUCE ${JUCE_VERSION}")

# The Windows build's factory presets against the Linux build's, file for file.
# The Linux build of the same sources (VELUNOR_NATIVE_BUILD_DIR, shared with the
# Windows module's render test) is configured first and builds its presets.
if(NOT VELUNOR_NATIVE_BUILD_DIR)
    message(STATUS "VELUNOR_NATIVE_BUILD_DIR is not set: the Windows presets are not compared with Linux")
    return()
endif()

load_cache("${VELUNOR_NATIVE_BUILD_DIR}" READ_WITH_PREFIX native_ VELUNOR_PRESETS_DIR)
if(NOT native_VELUNOR_PRESETS_DIR)
    message(WARNING "${VELUNOR_NATIVE_BUILD_DIR} has no factory presets to compare the Windows ones with")
    return()
endif()

add_test(NAME windows.presets.same_as_linux
    COMMAND "${CMAKE_COMMAND}" "-DEXPECTED=${native_VELUNOR_PRESETS_DIR}" "-DACTUAL=${VELUNOR_PRESETS_DIR}"
        -P "${CMAKE_CURRENT_SOURCE_DIR}/ComparePresetFolders.cmake")

if(TARGET velunor_windows_checks)
    add_dependencies(velunor_windows_checks velunor_presets)
endif()

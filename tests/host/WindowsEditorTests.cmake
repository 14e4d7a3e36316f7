# The editor drawn on Windows: velunor-snapshot, cross-built, draws a fresh
# instance's editor under Wine (text through GDI), and the native build's
# velunor_editor_picture_check holds the PNG to the probes the Linux editor tests
# use, those that do not depend on the typeface, and to docs/editor.png outside its
# texts. Included by WindowsTests.cmake, after its Wine settings and
# velunor_windows_checks.
add_dependencies(velunor_windows_checks velunor-snapshot)

if(NOT VELUNOR_NATIVE_BUILD_DIR)
    message(STATUS "VELUNOR_NATIVE_BUILD_DIR is not set: the Windows editor picture is not checked")
    return()
endif()

add_test(NAME windows.editor.picture_holds_the_probes
    COMMAND "${CMAKE_COMMAND}"
        "-DLAUNCHER=${CMAKE_CROSSCOMPILING_EMULATOR}"
        "-DSNAPSHOT=$<TARGET_FILE:velunor-snapshot>"
        "-DPICTURE_CHECK_SETTINGS=${VELUNOR_NATIVE_BUILD_DIR}/editor-picture-check-${CMAKE_BUILD_TYPE}.cmake"
        "-DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/editor-windows.png"
        "-DGOLDEN=${PROJECT_SOURCE_DIR}/docs/editor.png"
        -P "${PROJECT_SOURCE_DIR}/tools/snapshot/CheckSnapshotProbes.cmake")
set_tests_properties(windows.editor.picture_holds_the_probes PROPERTIES
    ENVIRONMENT "${wine_environment}"
    FIXTURES_REQUIRED wine_prefix)

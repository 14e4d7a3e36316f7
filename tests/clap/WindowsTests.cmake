# The Windows CLAP module under Wine, in the Wine prefix and server of the module
# host's tests (tests/host/WindowsTests.cmake), held to the Windows VST3 module.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
endif()

add_test(NAME windows.clap.host_view COMMAND velunor_clap_checks "${clap_module}" "${VELUNOR_VST3_BUNDLE}")
add_test(NAME windows.clap.hostile_host COMMAND velunor_clap_hostile_checks "${clap_module}")
set_tests_properties(windows.clap.host_view windows.clap.hostile_host PROPERTIES
    ENVIRONMENT "${VELUNOR_WINE_ENVIRONMENT}" FIXTURES_REQUIRED wine_prefix TIMEOUT 600)

# The same version information and manifest as the VST3 module's.
add_test(NAME windows.clap.resources COMMAND velunor_resource_checks "${clap_module}")
set_tests_properties(windows.clap.resources PROPERTIES
    ENVIRONMENT "${VELUNOR_WINE_ENVIRONMENT}" FIXTURES_REQUIRED wine_prefix)

add_test(NAME windows.clap.exports_and_imports
    COMMAND "${CMAKE_COMMAND}" "-DOBJDUMP=${CMAKE_OBJDUMP}" "-DMODULE=${clap_module}" -DEXPORTS=clap_entry
        -P "${host_dir}/CheckDllInterface.cmake")

add_dependencies(velunor_windows_checks Velunor_CLAP velunor_clap_checks velunor_clap_hostile_checks)

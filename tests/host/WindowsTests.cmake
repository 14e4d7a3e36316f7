# The Windows module and the Windows host programs run here under Wine, in a Wine
# prefix of this build's own and without a display.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(WARNING "Wine was not found: the Windows module's tests are not registered")
    return()
endif()

add_executable(velunor_resource_checks ResourceChecks.cpp VersionResource.cpp)
target_link_libraries(velunor_resource_checks PRIVATE velunor_module_expectations velunor_warnings version)
add_dependencies(velunor_resource_checks Velunor_VST3)

set(wine_environment
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix"
    "WINEDEBUG=-all"
    "DISPLAY="
    # A new prefix would otherwise offer to install Mono and Gecko, which nothing here uses.
    "WINEDLLOVERRIDES=mscoree,mshtml=")
# For the other folders' tests that run in the same prefix (tests/clap).
set(VELUNOR_WINE_ENVIRONMENT "${wine_environment}" PARENT_SCOPE)

# Wine sets up a new prefix on its first start; doing it once, up front, keeps the
# tests from racing to do it and from counting its time as theirs. One Wine server
# serves the prefix until the last test is done: a test that starts while the server
# of the one before is shutting down loses its connection ("recvmsg: Connection
# reset by peer").
find_program(VELUNOR_WINESERVER wineserver REQUIRED)
add_test(NAME windows.wine_prefix
    # The server, and the services it keeps for the prefix, leave the test's output
    # alone, or the test would not end before they do.
    COMMAND sh -c "mkdir -p \"$WINEPREFIX\" && \"$0\" -p </dev/null >/dev/null 2>&1 && \"$1\" wineboot --init </dev/null >/dev/null 2>&1"
        "${VELUNOR_WINESERVER}" "${CMAKE_CROSSCOMPILING_EMULATOR}")
set_tests_properties(windows.wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix)
add_test(NAME windows.wine_server_stop COMMAND "${VELUNOR_WINESERVER}" -k)
set_tests_properties(windows.wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_prefix)

add_test(NAME windows.module.host_view COMMAND velunor_module_checks "${module_bundle}" "${release_state}")
add_test(NAME windows.module.resources COMMAND velunor_resource_checks "${module_bundle}")
# The Windows module shows hosts the very parameters the golden listing holds.
add_test(NAME windows.module.parameter_listing
    COMMAND "${CMAKE_COMMAND}"
        "-DLAUNCHER=${CMAKE_CROSSCOMPILING_EMULATOR}"
        "-DLISTING=$<TARGET_FILE:velunor_parameter_listing>" "-DMODULE=${module_bundle}"
        "-DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/parameters-windows.txt" "-DGOLDEN=${VELUNOR_PARAMETER_LISTING}"
        -P "${CMAKE_CURRENT_SOURCE_DIR}/CheckParameterListing.cmake")
set(wine_tests windows.module.host_view windows.module.resources windows.module.parameter_listing)

add_test(NAME windows.module.exports_and_imports
    COMMAND "${CMAKE_COMMAND}" "-DOBJDUMP=${CMAKE_OBJDUMP}" "-DMODULE=$<TARGET_FILE:Velunor_VST3>"
        -P "${CMAKE_CURRENT_SOURCE_DIR}/CheckDllInterface.cmake")

# The Linux build of the same sources, in the same configuration, renders the
# reference for the Windows module.
set(VELUNOR_NATIVE_BUILD_DIR "" CACHE PATH
    "A native build of this source tree whose module renders the reference for the Windows module")
if(VELUNOR_NATIVE_BUILD_DIR)
    add_test(NAME windows.module.render_matches_linux
        COMMAND "${CMAKE_COMMAND}"
            "-DREFERENCE_SETTINGS=${VELUNOR_NATIVE_BUILD_DIR}/reference-render-${CMAKE_BUILD_TYPE}.cmake"
            "-DOTHER_LAUNCHER=${CMAKE_CROSSCOMPILING_EMULATOR}"
            "-DOTHER_RENDER=$<TARGET_FILE:velunor_render>" "-DOTHER_MODULE=${module_bundle}"
            "-DOUTPUT_DIR=${CMAKE_CURRENT_BINARY_DIR}/render-match"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/CompareRenders.cmake")
    list(APPEND wine_tests windows.module.render_matches_linux)
else()
    message(STATUS "VELUNOR_NATIVE_BUILD_DIR is not set: the Windows render is not compared with Linux")
endif()

set_tests_properties(windows.wine_prefix windows.wine_server_stop ${wine_tests} PROPERTIES ENVIRONMENT "${wine_environment}")
set_tests_properties(${wine_tests} PROPERTIES FIXTURES_REQUIRED wine_prefix)

# Everything the tests above run, and nothing else of the cross build.
add_custom_target(velunor_windows_checks)
add_dependencies(velunor_windows_checks Velunor_VST3 velunor_module_checks velunor_render velunor_resource_checks
    velunor_parameter_listing)

# The editor drawn under Wine and checked at its pixel probes.
include(WindowsEditorTests.cmake)

# The engine's exact shortcuts (inline rounding, the fast path of the quantising
# characters, the four-lane Q12 access), checked for every float they take against this
# C runtime's maths, which rounds differently from the GNU C library's in places.
add_executable(velunor_exact_maths_checks "${PROJECT_SOURCE_DIR}/tests/engine/ExactMathsChecks.cpp")
target_link_libraries(velunor_exact_maths_checks PRIVATE velunor_engine velunor_reference_reverb velunor_warnings)
target_compile_options(velunor_exact_maths_checks PRIVATE ${VELUNOR_ENGINE_FP_FLAGS})
add_test(NAME windows.engine.exact_maths COMMAND velunor_exact_maths_checks)
set_tests_properties(windows.engine.exact_maths PROPERTIES
    ENVIRONMENT "${wine_environment}" FIXTURES_REQUIRED wine_prefix)
add_dependencies(velunor_windows_checks velunor_exact_maths_checks)

# The module as careless and hostile hosts drive it (HostileHostChecks.cpp), the
# same checks as on Linux.
# Restoring, loading a preset and setting parameters with nothing called back from
# inside the host's calls; what is deferred comes from the host thread's message queue.
# The framework delivers it through a hidden window of its own, which Wine makes only
# where there is a display (Windows always has one): so on a virtual one, in a Wine
# prefix of its own, whose server starts with that display.
find_program(VELUNOR_XVFB_RUN xvfb-run)
if(VELUNOR_XVFB_RUN)
    add_test(NAME windows.module.host_reentry
        COMMAND "${VELUNOR_XVFB_RUN}" -a "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:velunor_host_reentry_checks>
            "${module_bundle}" "${release_state}" ${reentry_preset})
    set_tests_properties(windows.module.host_reentry PROPERTIES
        ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-display;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
    add_dependencies(velunor_windows_checks velunor_host_reentry_checks)
else()
    message(STATUS "xvfb-run was not found: windows.module.host_reentry is not run")
endif()

add_test(NAME windows.module.hostile_host COMMAND velunor_hostile_host_checks "${module_bundle}")
set_tests_properties(windows.module.hostile_host PROPERTIES TIMEOUT 600
    ENVIRONMENT "${wine_environment}" FIXTURES_REQUIRED wine_prefix)
add_dependencies(velunor_windows_checks velunor_hostile_host_checks)

# Steinberg's validator, built for Windows, on the Windows module under Wine, in a
# Wine prefix of its own: every check must pass (tests/validators/run-validator.sh).
# Skipped where ../shared/tools is absent.
add_test(NAME windows.validator.vst3
    COMMAND "${PROJECT_SOURCE_DIR}/tests/validators/run-validator.sh" vst3-validator-windows
        "${module_bundle}" "${CMAKE_CURRENT_BINARY_DIR}/validator")
set_tests_properties(windows.validator.vst3 PROPERTIES
    SKIP_RETURN_CODE 77 ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-validator")

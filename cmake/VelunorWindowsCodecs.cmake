# Debian's framework package compiles its zip, PNG and JPEG code against the system's
# zlib, libpng and libjpeg instead of the copies the framework bundles. A MinGW build
# links static Windows builds of them: zlib from Debian's MinGW package, libpng and
# libjpeg from scripts/build-windows-deps.sh.
set(VELUNOR_WINDOWS_DEPS_DIR "${CMAKE_SOURCE_DIR}/build/windows-deps" CACHE PATH
    "Where scripts/build-windows-deps.sh put the static Windows libpng and libjpeg")

# Built once for every Windows build tree (the script does nothing when they are there).
execute_process(
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/build-windows-deps.sh" "${VELUNOR_WINDOWS_DEPS_DIR}"
    RESULT_VARIABLE velunor_windows_deps_result)
if(NOT velunor_windows_deps_result EQUAL 0)
    message(FATAL_ERROR "Building the static Windows libpng and libjpeg failed (scripts/build-windows-deps.sh)")
endif()

function(velunor_link_windows_codecs)
    list(APPEND CMAKE_FIND_ROOT_PATH "${VELUNOR_WINDOWS_DEPS_DIR}")
    # Static archives only: the module must load without codec DLLs beside it.
    set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)

    target_link_libraries(juce_core INTERFACE ZLIB::ZLIB)
    target_link_libraries(juce_graphics INTERFACE PNG::PNG JPEG::JPEG)
endfunction()

velunor_link_windows_codecs()

# Debian's JUCE package, built from a patched copy of its modules.
#
# The package's modules are copied into the build tree, the fixes in
# patches/juce-<version>/ are applied to the copy in file-name order, and the
# package's own CMake configuration is then run against the copy. The copy is
# made again, and the patches applied again, whenever a patch or the installed
# framework changes; a patch that does not apply stops the configuration.
#
# JUCE_DIR may name the package's CMake directory (a cross build must, since its
# search root hides the build machine's packages); otherwise it is looked up.

function(velunor_find_juce_package out_dir)
    if(JUCE_DIR AND EXISTS "${JUCE_DIR}/JUCEConfig.cmake")
        set(${out_dir} "${JUCE_DIR}" PARENT_SCOPE)
        return()
    endif()
    file(GLOB configs LIST_DIRECTORIES false
        "/usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake"
        "/usr/lib/cmake/JUCE-*/JUCEConfig.cmake"
        "/usr/local/lib/cmake/JUCE-*/JUCEConfig.cmake")
    if(NOT configs)
        message(FATAL_ERROR "Debian's JUCE package is not installed (scripts/install-deps.sh)")
    endif()
    list(GET configs 0 config)
    get_filename_component(dir "${config}" DIRECTORY)
    set(JUCE_DIR "${dir}" CACHE PATH "The JUCE package's CMake directory" FORCE)
    set(${out_dir} "${dir}" PARENT_SCOPE)
endfunction()

function(velunor_read_juce_package package_dir out_version out_modules)
    set(PACKAGE_FIND_VERSION "")
    include("${package_dir}/JUCEConfigVersion.cmake")
    file(READ "${package_dir}/JUCEConfig.cmake" config)
    if(NOT config MATCHES "set\\(JUCE_MODULES_DIR \"([^\"]+)\"")
        message(FATAL_ERROR "Cannot find the modules folder in ${package_dir}/JUCEConfig.cmake")
    endif()
    set(${out_version} "${PACKAGE_VERSION}" PARENT_SCOPE)
    set(${out_modules} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

include(VelunorFrameworkPatches)

velunor_find_juce_package(velunor_juce_package_dir)
velunor_read_juce_package("${velunor_juce_package_dir}" JUCE_VERSION velunor_installed_modules)
velunor_prepare_patched_modules("${velunor_installed_modules}" "${JUCE_VERSION}" velunor_patched_modules)

# The package's configuration, pointed at the copy: it defines the module
# targets from it and sets JUCE_MODULES_DIR to it.
file(READ "${velunor_juce_package_dir}/JUCEConfig.cmake" velunor_juce_config)
string(REPLACE "${velunor_installed_modules}" "${velunor_patched_modules}" velunor_juce_config "${velunor_juce_config}")
string(REPLACE "\${CMAKE_CURRENT_LIST_DIR}" "${velunor_juce_package_dir}" velunor_juce_config "${velunor_juce_config}")
file(WRITE "${CMAKE_BINARY_DIR}/framework/JUCEConfig.cmake" "${velunor_juce_config}")
include("${CMAKE_BINARY_DIR}/framework/JUCEConfig.cmake")
set(JUCE_FOUND TRUE)
# Tests of what the patches fix run only against a patched framework.
set(VELUNOR_FRAMEWORK_PATCHED TRUE)

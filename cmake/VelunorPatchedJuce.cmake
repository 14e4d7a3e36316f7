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

# Files a patch changes, from its "+++ b/path" lines.
function(velunor_files_changed_by patch_file out_list)
    file(STRINGS "${patch_file}" targets REGEX "^\\+\\+\\+ ")
    set(files)
    foreach(line IN LISTS targets)
        string(REGEX REPLACE "^\\+\\+\\+ [ab]/([^\t]+).*$" "\\1" path "${line}")
        list(APPEND files "${path}")
    endforeach()
    set(${out_list} "${files}" PARENT_SCOPE)
endfunction()

function(velunor_prepare_patched_modules source_modules version out_modules)
    set(patch_dir "${PROJECT_SOURCE_DIR}/patches/juce-${version}")
    file(GLOB patches CONFIGURE_DEPENDS LIST_DIRECTORIES false "${patch_dir}/*.patch")
    list(SORT patches)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    # What the copy was made from: the installed files (by name, size and time)
    # and the patches (by content).
    file(GLOB_RECURSE framework_files LIST_DIRECTORIES false RELATIVE "${source_modules}" "${source_modules}/*")
    list(SORT framework_files)
    set(fingerprint "${source_modules} ${version}\n")
    foreach(file IN LISTS framework_files)
        file(TIMESTAMP "${source_modules}/${file}" stamp "%s" UTC)
        file(SIZE "${source_modules}/${file}" size)
        string(APPEND fingerprint "${file} ${size} ${stamp}\n")
    endforeach()
    foreach(patch IN LISTS patches)
        file(SHA256 "${patch}" hash)
        get_filename_component(name "${patch}" NAME)
        string(APPEND fingerprint "patch ${name} ${hash}\n")
    endforeach()
    string(SHA256 fingerprint_hash "${fingerprint}")

    set(copy_root "${CMAKE_BINARY_DIR}/framework")
    set(copy_modules "${copy_root}/modules")
    set(stamp_file "${copy_root}/patched.stamp")
    set(changed_list "${copy_root}/patched-files.txt")
    set(${out_modules} "${copy_modules}" PARENT_SCOPE)

    if(EXISTS "${stamp_file}")
        file(READ "${stamp_file}" previous_hash)
        if(previous_hash STREQUAL fingerprint_hash AND EXISTS "${copy_modules}")
            return()
        endif()
    endif()

    list(LENGTH patches patch_count)
    message(STATUS "Velunor: copying JUCE ${version} and applying ${patch_count} patch(es) from patches/juce-${version}")

    # Files the previous patch set changed go back to their originals; they are
    # touched below so that what was built from the old copy is built again.
    set(touched)
    if(EXISTS "${changed_list}")
        file(STRINGS "${changed_list}" touched)
    endif()

    file(REMOVE "${stamp_file}")
    file(REMOVE_RECURSE "${copy_modules}")
    file(MAKE_DIRECTORY "${copy_root}")
    file(COPY "${source_modules}/" DESTINATION "${copy_modules}")

    find_program(PATCH_PROGRAM patch)
    if(patches AND NOT PATCH_PROGRAM)
        message(FATAL_ERROR "The patch program is needed to patch the framework (scripts/install-deps.sh)")
    endif()

    foreach(patch IN LISTS patches)
        execute_process(
            COMMAND "${PATCH_PROGRAM}" -p1 --batch --forward --no-backup-if-mismatch --reject-file=- -i "${patch}"
            WORKING_DIRECTORY "${copy_modules}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            file(REMOVE_RECURSE "${copy_modules}")
            message(FATAL_ERROR "The framework patch ${patch} does not apply to JUCE ${version}:\n${output}")
        endif()
        velunor_files_changed_by("${patch}" files)
        list(APPEND touched ${files})
    endforeach()

    set(now_patched)
    foreach(patch IN LISTS patches)
        velunor_files_changed_by("${patch}" files)
        list(APPEND now_patched ${files})
    endforeach()
    list(REMOVE_DUPLICATES touched)
    foreach(file IN LISTS touched)
        if(EXISTS "${copy_modules}/${file}")
            file(TOUCH_NOCREATE "${copy_modules}/${file}")
        endif()
    endforeach()

    string(REPLACE ";" "\n" now_patched_text "${now_patched}")
    file(WRITE "${changed_list}" "${now_patched_text}\n")
    file(WRITE "${stamp_file}" "${fingerprint_hash}")
endfunction()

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

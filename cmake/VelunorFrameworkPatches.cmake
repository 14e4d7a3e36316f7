# Framework patches: patches/juce-<version>/ holds one file per framework fix, and
# velunor_prepare_patched_modules() applies them, in file-name order, to a copy of a
# framework's modules folder in the build tree (BUILD/framework/modules). The copy is
# made and patched again whenever a patch or the framework's files change; a patch
# that does not apply stops the configuration.

include(VelunorApplyPatch)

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

    foreach(patch IN LISTS patches)
        velunor_apply_patch("${patch}" "${copy_modules}" "JUCE ${version}")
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

# The CLAP extension for JUCE, which wraps the plug-in's shared code as a CLAP module.
#
# It is not part of the repository: its source archive sits beside the project
# (VELUNOR_CLAP_ARCHIVE, by default ../shared/clap/clap-juce-extensions-51a9359.tar.xz).
# At configure time the archive is unpacked into the build tree
# (BUILD/clap-juce-extensions) and the fixes in patches/clap-juce-extensions/ are
# applied to it in file-name order. It is unpacked and patched again whenever the
# archive or a patch changes; a patch that does not apply stops the configuration.
# Without the archive, everything but the CLAP module is built.

include(VelunorApplyPatch)

set(VELUNOR_CLAP_ARCHIVE "${PROJECT_SOURCE_DIR}/../shared/clap/clap-juce-extensions-51a9359.tar.xz"
    CACHE FILEPATH "The source archive of the CLAP extension for JUCE")

# Sets out_dir to the patched extension's source tree (the folder holding its
# CMakeLists.txt), or to nothing when the archive is absent.
function(velunor_unpack_clap_extension out_dir)
    set(${out_dir} "" PARENT_SCOPE)
    get_filename_component(archive "${VELUNOR_CLAP_ARCHIVE}" ABSOLUTE)
    if(NOT EXISTS "${archive}")
        return()
    endif()

    set(patch_dir "${PROJECT_SOURCE_DIR}/patches/clap-juce-extensions")
    file(GLOB patches CONFIGURE_DEPENDS LIST_DIRECTORIES false "${patch_dir}/*.patch")
    list(SORT patches)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${archive}" ${patches})

    file(SHA256 "${archive}" fingerprint)
    foreach(patch IN LISTS patches)
        file(SHA256 "${patch}" hash)
        get_filename_component(name "${patch}" NAME)
        string(APPEND fingerprint "\n${name} ${hash}")
    endforeach()

    set(root "${CMAKE_BINARY_DIR}/clap-juce-extensions")
    set(stamp "${root}/unpacked.stamp")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" previous)
        file(GLOB trees LIST_DIRECTORIES true "${root}/*/cmake/ClapTargetHelpers.cmake")
        if(previous STREQUAL fingerprint AND trees)
            list(GET trees 0 helpers)
            get_filename_component(tree "${helpers}/../.." ABSOLUTE)
            set(${out_dir} "${tree}" PARENT_SCOPE)
            return()
        endif()
    endif()

    list(LENGTH patches patch_count)
    message(STATUS "Velunor: unpacking the CLAP extension and applying ${patch_count} patch(es) from patches/clap-juce-extensions")
    file(REMOVE_RECURSE "${root}")
    file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${root}")
    file(GLOB trees LIST_DIRECTORIES true "${root}/*/cmake/ClapTargetHelpers.cmake")
    if(NOT trees)
        message(FATAL_ERROR "${archive} holds no CLAP extension for JUCE")
    endif()
    list(GET trees 0 helpers)
    get_filename_component(tree "${helpers}/../.." ABSOLUTE)

    foreach(patch IN LISTS patches)
        velunor_apply_patch("${patch}" "${tree}" "the CLAP extension")
    endforeach()

    # The archive's files keep their old times: without this, what was built from
    # an earlier unpacking (with other patches) would look newer than its sources.
    file(GLOB_RECURSE unpacked LIST_DIRECTORIES false "${tree}/*")
    file(TOUCH_NOCREATE ${unpacked})

    file(WRITE "${stamp}" "${fingerprint}")
    set(${out_dir} "${tree}" PARENT_SCOPE)
endfunction()

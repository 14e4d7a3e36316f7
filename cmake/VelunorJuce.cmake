# Brings in JUCE: the installed package by default, built from a patched copy of
# its modules (VelunorPatchedJuce.cmake, patches/), or a source tree named by
# VELUNOR_JUCE_DIR (for example JUCE 8 on a Windows machine), or one unpacked from the
# source archive VELUNOR_JUCE_ARCHIVE into the build tree. A source tree is built from
# a copy with the fixes in patches/juce-<its version>/ applied when that folder
# exists, and as it is otherwise.
set(VELUNOR_JUCE_ARCHIVE "" CACHE FILEPATH "A JUCE source archive to unpack into the build tree and build against")

# Unpacks the archive once (again when it changes) and names the folder that holds
# the tree's top-level CMakeLists.txt.
function(velunor_unpack_juce_archive archive out_dir)
    if(NOT EXISTS "${archive}")
        message(FATAL_ERROR "The JUCE source archive ${archive} does not exist")
    endif()
    file(SHA256 "${archive}" fingerprint)
    set(destination "${CMAKE_BINARY_DIR}/juce-source")
    set(stamp "${destination}/.unpacked-from")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" previous)
    endif()
    if(NOT previous STREQUAL fingerprint)
        message(STATUS "Velunor: unpacking ${archive}")
        file(REMOVE_RECURSE "${destination}")
        file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${destination}")
        file(WRITE "${stamp}" "${fingerprint}")
    endif()
    file(GLOB tops LIST_DIRECTORIES true "${destination}/*/CMakeLists.txt")
    if(NOT tops)
        message(FATAL_ERROR "${archive} holds no JUCE source tree")
    endif()
    list(GET tops 0 top)
    get_filename_component(tree "${top}" DIRECTORY)
    set(${out_dir} "${tree}" PARENT_SCOPE)
endfunction()

if(VELUNOR_JUCE_ARCHIVE AND NOT VELUNOR_JUCE_DIR)
    velunor_unpack_juce_archive("${VELUNOR_JUCE_ARCHIVE}" VELUNOR_JUCE_DIR)
endif()

if(VELUNOR_JUCE_DIR)
    include(VelunorFrameworkPatches)

    file(STRINGS "${VELUNOR_JUCE_DIR}/CMakeLists.txt" juce_project REGEX "project\\(JUCE VERSION [0-9.]+")
    if(NOT juce_project MATCHES "VERSION ([0-9.]+)")
        message(FATAL_ERROR "${VELUNOR_JUCE_DIR} is not a JUCE source tree (no project version in its CMakeLists.txt)")
    endif()
    set(juce_tree_version "${CMAKE_MATCH_1}")

    # A tree for which patches/juce-<its version>/ exists is built from a copy with
    # those fixes applied: the patched modules beside the tree's own build files.
    set(juce_tree "${VELUNOR_JUCE_DIR}")
    if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/patches/juce-${juce_tree_version}")
        velunor_prepare_patched_modules("${VELUNOR_JUCE_DIR}/modules" "${juce_tree_version}" patched_modules)
        get_filename_component(juce_tree "${patched_modules}" DIRECTORY)
        file(COPY "${VELUNOR_JUCE_DIR}/CMakeLists.txt" "${VELUNOR_JUCE_DIR}/extras" DESTINATION "${juce_tree}")
    endif()

    add_subdirectory("${juce_tree}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)
    # The framework's project sets its version in its own directory scope only.
    get_directory_property(JUCE_VERSION DIRECTORY "${juce_tree}" DEFINITION JUCE_VERSION)
else()
    include(VelunorPatchedJuce)
    # The package's image and zip code expects system libraries a MinGW build must bring.
    if(MINGW)
        include(VelunorWindowsCodecs)
    endif()
endif()

message(STATUS "Velunor: building against JUCE ${JUCE_VERSION}")

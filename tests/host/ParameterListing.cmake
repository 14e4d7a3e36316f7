# The parameters and the processor as a VST3 host sees them, written down by
# velunor_parameter_listing and held to the listing kept in golden/parameters.txt.
# A change that a host would notice (an ID, a title, a range, a default, a text, a
# flag, a bus) fails module.parameter_listing with the lines that differ. When the
# change is meant, rewrite the listing and commit it with the change:
#
#   cmake --build build/test --target velunor_update_parameter_listing
add_executable(velunor_parameter_listing ParameterListingMain.cpp)
target_link_libraries(velunor_parameter_listing PRIVATE velunor_vst3_host velunor_warnings)
add_dependencies(velunor_parameter_listing Velunor_VST3)

set(VELUNOR_PARAMETER_LISTING "${CMAKE_CURRENT_SOURCE_DIR}/golden/parameters.txt")

if(NOT CMAKE_CROSSCOMPILING)
    add_test(NAME module.parameter_listing
        COMMAND "${CMAKE_COMMAND}"
            "-DLISTING=$<TARGET_FILE:velunor_parameter_listing>" "-DMODULE=${VELUNOR_VST3_BUNDLE}"
            "-DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/parameters.txt" "-DGOLDEN=${VELUNOR_PARAMETER_LISTING}"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/CheckParameterListing.cmake")

    add_custom_target(velunor_update_parameter_listing
        COMMAND velunor_parameter_listing "${VELUNOR_VST3_BUNDLE}" "${VELUNOR_PARAMETER_LISTING}"
        COMMENT "Rewriting tests/host/golden/parameters.txt from the built module"
        VERBATIM)
endif()

# Lists the module's parameters and compares the listing with the golden one.
#   cmake -DLISTING=<program> [-DLAUNCHER=<launcher>] -DMODULE=<Velunor.vst3>
#         -DOUTPUT=<file.txt> -DGOLDEN=<golden file> -P CheckParameterListing.cmake

file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${LAUNCHER} "${LISTING}" "${MODULE}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS "${OUTPUT}")
    message(FATAL_ERROR "velunor_parameter_listing exited with ${result}")
endif()

# Line ends aside, so that a checkout with Windows line ends compares too.
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files --ignore-eol "${GOLDEN}" "${OUTPUT}"
    RESULT_VARIABLE different)
if(different)
    find_program(DIFF diff)
    if(DIFF)
        message("Lines marked - are the golden listing's, lines marked + this module's:")
        execute_process(COMMAND "${DIFF}" -u "${GOLDEN}" "${OUTPUT}")
    endif()
    message(FATAL_ERROR "The module's parameters differ from ${GOLDEN} (the listing is ${OUTPUT}). "
        "If the change is meant, rewrite the golden listing with "
        "`cmake --build <build dir> --target velunor_update_parameter_listing` and commit it.")
endif()
message(STATUS "The module's parameters match ${GOLDEN}")

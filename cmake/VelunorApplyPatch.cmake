# Applies one patch file to a source tree unpacked or copied into the build tree; a
# patch that does not apply removes the tree (so that no half-patched copy is built
# the next time) and stops the configuration, naming what it was for.
function(velunor_apply_patch patch tree what)
    find_program(PATCH_PROGRAM patch)
    if(NOT PATCH_PROGRAM)
        message(FATAL_ERROR "The patch program is needed to patch ${what} (scripts/install-deps.sh)")
    endif()
    execute_process(
        COMMAND "${PATCH_PROGRAM}" -p1 --batch --forward --no-backup-if-mismatch --reject-file=- -i "${patch}"
        WORKING_DIRECTORY "${tree}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        file(REMOVE_RECURSE "${tree}")
        message(FATAL_ERROR "The patch ${patch} does not apply to ${what}:\n${output}")
    endif()
endfunction()

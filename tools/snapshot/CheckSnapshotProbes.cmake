# Draws the editor of a fresh instance with velunor-snapshot and checks the PNG at
# the editor's pixel probes with velunor_editor_picture_check. The snapshot may run
# through a launcher (Wine, for the Windows build's program); the check always runs
# on the build machine.
#
#   cmake -DSNAPSHOT=<program> [-DLAUNCHER=<launcher>] -DOUTPUT=<file.png>
#         (-DPICTURE_CHECK=<program> | -DPICTURE_CHECK_SETTINGS=<file that sets PICTURE_CHECK>)
#         -P CheckSnapshotProbes.cmake
if(PICTURE_CHECK_SETTINGS)
    if(NOT EXISTS "${PICTURE_CHECK_SETTINGS}")
        message(FATAL_ERROR "No native picture check: ${PICTURE_CHECK_SETTINGS} does not exist")
    endif()
    include("${PICTURE_CHECK_SETTINGS}")
endif()
if(NOT EXISTS "${PICTURE_CHECK}")
    message(FATAL_ERROR "The picture check ${PICTURE_CHECK} is not built")
endif()

file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${LAUNCHER} "${SNAPSHOT}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "velunor-snapshot exited with ${result}")
endif()
if(NOT EXISTS "${OUTPUT}")
    message(FATAL_ERROR "velunor-snapshot wrote no ${OUTPUT}")
endif()

execute_process(COMMAND "${PICTURE_CHECK}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The editor picture ${OUTPUT} fails its probes (${result})")
endif()

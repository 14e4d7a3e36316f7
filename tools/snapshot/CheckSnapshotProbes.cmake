# Draws the editor of a fresh instance with velunor-snapshot and checks the PNG at
# the editor's pixel probes with velunor_editor_picture_check, and against a golden
# picture when one is named. The snapshot may run through a launcher (Wine, for the
# Windows build's program); the check always runs on the build machine.
#
#   cmake -DSNAPSHOT=<program> [-DLAUNCHER=<launcher>] -DOUTPUT=<file.png>
#         (-DPICTURE_CHECK=<program> | -DPICTURE_CHECK_SETTINGS=<file that sets PICTURE_CHECK>)
#         [-DGOLDEN=<golden.png>] -P CheckSnapshotProbes.cmake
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

set(against_golden)
if(GOLDEN)
    set(against_golden --golden "${GOLDEN}")
endif()
execute_process(COMMAND "${PICTURE_CHECK}" "${OUTPUT}" ${against_golden} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    if(GOLDEN)
        message(FATAL_ERROR "The editor picture ${OUTPUT} fails its probes or differs from ${GOLDEN} (${result}). "
            "If the editor is meant to look different now, redraw the golden picture with "
            "`cmake --build <build dir> --target velunor_redraw_editor_picture` and commit it.")
    endif()
    message(FATAL_ERROR "The editor picture ${OUTPUT} fails its probes (${result})")
endif()

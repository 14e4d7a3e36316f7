# Renders the test input through two modules and compares the outputs.
#
#   -DREFERENCE_RENDER=... -DREFERENCE_MODULE=... -DCOMPARE_RENDERS=...
#       (or -DREFERENCE_SETTINGS=<file that sets those three>)
#   -DOTHER_RENDER=... -DOTHER_MODULE=... [-DOTHER_LAUNCHER=wine]
#   [-DCOMPARE_MODE=exact] -DOUTPUT_DIR=...
if(REFERENCE_SETTINGS)
    if(NOT EXISTS "${REFERENCE_SETTINGS}")
        message(FATAL_ERROR "No reference build: ${REFERENCE_SETTINGS} does not exist")
    endif()
    include("${REFERENCE_SETTINGS}")
endif()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")

function(render description)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The ${description} render failed (${result})")
    endif()
endfunction()

render(reference "${REFERENCE_RENDER}" "${REFERENCE_MODULE}" "${OUTPUT_DIR}/reference.f32")
render(other ${OTHER_LAUNCHER} "${OTHER_RENDER}" "${OTHER_MODULE}" "${OUTPUT_DIR}/other.f32")

execute_process(COMMAND "${COMPARE_RENDERS}" "${OUTPUT_DIR}/reference.f32" "${OUTPUT_DIR}/other.f32" ${COMPARE_MODE}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The renders disagree")
endif()

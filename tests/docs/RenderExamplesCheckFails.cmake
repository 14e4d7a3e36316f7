# The README render example check fails on a README whose example command fails,
# and on one without the marked block, so a pass means the examples really ran.
#   cmake -DCHECK=... -DRENDER=... -DPRESETS=... -DWORK_DIR=... -P RenderExamplesCheckFails.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(fence "```")
set(marker "<!-- readme-render-examples: the check runs this block -->")
set(cases
    "failing command|${marker}\n${fence}sh\nvelunor-render in.wav out.wav --set nosuch=1\n${fence}\n"
    "missing preset|${marker}\n${fence}sh\nvelunor-render in.wav out.wav --preset \"$presets/No Such Preset.vstpreset\"\n${fence}\n"
    "no output named|${marker}\n${fence}sh\nvelunor-render --list-params\n${fence}\n"
    "no marked block|${fence}sh\nvelunor-render in.wav out.wav\n${fence}\n")

set(index 0)
foreach(case IN LISTS cases)
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} name)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${case}" ${start} -1 text)
    set(readme "${WORK_DIR}/README-${index}.md")
    file(WRITE "${readme}" "# A README\n\n${text}")
    execute_process(
        COMMAND bash "${CHECK}" "${readme}" "${RENDER}" "${PRESETS}" "${WORK_DIR}/run-${index}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(result EQUAL 0)
        message(FATAL_ERROR "the check passed a README with ${name}:\n${output}${errors}")
    endif()
    if(NOT errors MATCHES "FAIL: ")
        message(FATAL_ERROR "the check did not say why it failed a README with ${name}:\n${output}${errors}")
    endif()
    math(EXPR index "${index} + 1")
endforeach()

# The same check passes the same command once it is sound, so the cases above fail for their fault.
set(readme "${WORK_DIR}/README-sound.md")
file(WRITE "${readme}" "${marker}\n${fence}sh\nvelunor-render in.wav out.wav --set size=0.2 --tail 1\n${fence}\n")
execute_process(
    COMMAND bash "${CHECK}" "${readme}" "${RENDER}" "${PRESETS}" "${WORK_DIR}/run-sound"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the check failed a sound README:\n${output}${errors}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")

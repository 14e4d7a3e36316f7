# Measures the built module and draws the README's plots.
#
#   cmake -DMEASURE=velunor-sound-plots -DGNUPLOT=gnuplot -DSCRIPTS=<this folder>
#         -DDATA=<data folder> -DPLOTS=<folder for the PNG files> [-DCHECK=ON]
#         -P MakeSoundPlots.cmake
#
# With CHECK, the figures the README relies on are checked too.

cmake_minimum_required(VERSION 3.22)

if(NOT GNUPLOT)
    message(FATAL_ERROR "gnuplot is missing (scripts/install-deps.sh installs gnuplot-nox)")
endif()

execute_process(COMMAND "${MEASURE}" "${DATA}" RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "velunor-sound-plots failed (${result})")
endif()

file(MAKE_DIRECTORY "${PLOTS}")
foreach(name decay-times level-floor freeze characters)
    execute_process(COMMAND "${GNUPLOT}" -e "scripts='${SCRIPTS}'; data='${DATA}'; plot='${PLOTS}/${name}.png'"
        "${SCRIPTS}/${name}.gp" RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR errors)
        message(FATAL_ERROR "gnuplot could not draw ${name}.png:\n${errors}")
    endif()
endforeach()

if(NOT CHECK)
    return()
endif()

# The figures, as variables named after them.
file(STRINGS "${DATA}/figures.txt" lines)
foreach(line IN LISTS lines)
    string(REPLACE " " ";" parts "${line}")
    list(GET parts 0 name)
    list(GET parts 1 value)
    set("figure_${name}" "${value}")
endforeach()

set(failures "")
# expect(DESCRIPTION CONDITION...): CONDITION as if() reads it.
function(expect description)
    if(NOT (${ARGN}))
        set(failures "${failures}\n  ${description}" PARENT_SCOPE)
    endif()
endfunction()

foreach(name decay-times level-floor freeze characters)
    file(SIZE "${PLOTS}/${name}.png" size)
    expect("${name}.png has a picture in it (${size} bytes)" ${size} GREATER 10000)
endforeach()

# Figures are printed with three decimals; compare in thousandths.
macro(thousandths name)
    string(REPLACE "." "" ${name}_k "${figure_${name}}")
    string(REGEX REPLACE "^(-?)0+([0-9])" "\\1\\2" ${name}_k "${${name}_k}")
endmacro()
foreach(name rt60_default_44100 rt60_default_48000 rt60_default_96000 rt60_longest_0.9_48000 rt60_longest_0.999_48000
        frozen_seconds_to_silence unfrozen_seconds_to_silence frozen_bright_seconds_to_silence frozen_96k_seconds_to_silence
        changes_per_second_sunny_tape changes_per_second_scorched_cassette distinct_values_per_second_scorched_cassette
        quietest_input_heard_cold_digital_gain_0.2 quietest_input_heard_cold_digital_gain_1)
    if(NOT DEFINED figure_${name})
        set(failures "${failures}\n  no figure ${name}")
        set(figure_${name} 0)
    endif()
    thousandths(${name})
endforeach()

# Delays count samples: the same settings ring longer at 44.1 kHz and half as long at 96 kHz.
math(EXPR twice_96k "2 * ${rt60_default_96000_k}")
math(EXPR spread "${rt60_default_48000_k} - ${twice_96k}")
expect("RT60 at 96 kHz (${figure_rt60_default_96000} s) is half that at 48 kHz (${figure_rt60_default_48000} s)"
    ${spread} LESS 100 AND ${spread} GREATER -100)
expect("RT60 at 44.1 kHz (${figure_rt60_default_44100} s) is longer than at 48 kHz"
    ${rt60_default_44100_k} GREATER ${rt60_default_48000_k})
expect("DECAY 0.999 rings exactly as long as 0.9"
    ${rt60_longest_0.999_48000_k} EQUAL ${rt60_longest_0.9_48000_k})
# Cold Digital at the default GAIN gives nothing for a -60 dBFS input; GAIN 1 does.
expect("Cold Digital at GAIN 0.2 is silent at -60 dBFS (quietest heard: ${figure_quietest_input_heard_cold_digital_gain_0.2})"
    ${quietest_input_heard_cold_digital_gain_0.2_k} GREATER -60000)
expect("Cold Digital at GAIN 1 is heard at -60 dBFS (quietest heard: ${figure_quietest_input_heard_cold_digital_gain_1})"
    ${quietest_input_heard_cold_digital_gain_1_k} LESS -60000)
# Freeze holds the tail longer, but not for ever; less damping and a lower rate hold it longer.
expect("a frozen tail outlasts an unfrozen one"
    ${frozen_seconds_to_silence_k} GREATER ${unfrozen_seconds_to_silence_k})
expect("a frozen tail still ends within 30 s (${figure_frozen_seconds_to_silence} s)"
    ${frozen_seconds_to_silence_k} LESS 30000)
expect("TONE 1 holds a frozen tail longer"
    ${frozen_bright_seconds_to_silence_k} GREATER ${frozen_seconds_to_silence_k})
expect("at 96 kHz a frozen tail ends sooner"
    ${frozen_96k_seconds_to_silence_k} LESS ${frozen_seconds_to_silence_k})
# Sample-and-hold: Sunny Tape holds each value for 2 samples, Scorched Cassette for 6.
expect("Sunny Tape's wet signal moves at most 24000 times a second"
    ${changes_per_second_sunny_tape_k} LESS_EQUAL 24000000)
expect("Scorched Cassette's wet signal moves at most 8000 times a second"
    ${changes_per_second_scorched_cassette_k} LESS_EQUAL 8000000)
expect("Scorched Cassette's 8-bit wet signal takes at most 255 values"
    ${distinct_values_per_second_scorched_cassette_k} LESS_EQUAL 255000)

if(failures)
    message(FATAL_ERROR "The measured figures do not say what the README says:${failures}")
endif()
message(STATUS "Plots in ${PLOTS}; figures in ${DATA}/figures.txt")

# Runs the CLAP project's information host, clap-info, on the built Velunor.clap and
# checks what it reports: the descriptor, one stereo input and one stereo output
# port, the twelve parameters with their ranges and steps, a saved state, no latency
# and the tail. clap-info is not part of the repository; where it is absent the
# check says so and is skipped.
#
#   cmake -DMODULE=.../Velunor.clap -DOUTPUT_DIR=... -DTOOLS_DIR=../shared/tools -P ClapInfoCheck.cmake

cmake_minimum_required(VERSION 3.22)

if(DEFINED ENV{VELUNOR_TOOLS_DIR})
    set(TOOLS_DIR "$ENV{VELUNOR_TOOLS_DIR}")
endif()
set(tool "${TOOLS_DIR}/clap-info")
if(NOT EXISTS "${tool}")
    message("Skipped: clap-info is not in ${TOOLS_DIR} (the outside tools are not part of a clone of the project).")
    return()
endif()

execute_process(COMMAND "${tool}" "${MODULE}" RESULT_VARIABLE result OUTPUT_VARIABLE json ERROR_VARIABLE errors)
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
file(WRITE "${OUTPUT_DIR}/clap-info.json" "${json}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "clap-info did not load ${MODULE} (exit ${result}):\n${errors}")
endif()

set(failures "")
function(expect what actual expected)
    if(NOT "${actual}" STREQUAL "${expected}")
        set(failures "${failures}\n  ${what}: ${actual}, not ${expected}" PARENT_SCOPE)
    endif()
endfunction()

string(JSON count GET "${json}" plugin_count)
expect("plugins" "${count}" 1)
string(JSON descriptor GET "${json}" plugins 0 descriptor)
foreach(field id name vendor)
    string(JSON value GET "${descriptor}" ${field})
    set(descriptor_${field} "${value}")
endforeach()
expect("id" "${descriptor_id}" "com.ostrelle.velunor")
expect("name" "${descriptor_name}" "Velunor")
expect("vendor" "${descriptor_vendor}" "Ostrelle")
string(JSON feature_count LENGTH "${descriptor}" features)
set(features "")
math(EXPR last "${feature_count} - 1")
foreach(index RANGE ${last})
    string(JSON feature GET "${descriptor}" features ${index})
    list(APPEND features "${feature}")
endforeach()
expect("features" "${features}" "audio-effect;reverb;stereo")

string(JSON extensions GET "${json}" plugins 0 extensions)
string(JSON ports GET "${extensions}" clap.audio-ports)
foreach(direction input output)
    string(JSON port_count GET "${ports}" ${direction}-port-count)
    expect("${direction} ports" "${port_count}" 1)
    string(JSON channels GET "${ports}" ${direction}-ports 0 channel-count)
    string(JSON type GET "${ports}" ${direction}-ports 0 port-type)
    expect("${direction} port" "${channels} ${type}" "2 stereo")
endforeach()

# Name, minimum, maximum, default and whether it is stepped, in host order.
set(expected_parameters
    "Dry|0|1|0.6666|no" "Wet|0|1|0.2333|no" "Size / Time|0|1|0.7500|no" "Decay|0|1|0.7507|no"
    "Predelay|0|1|0.0000|no" "Tone|0|1|0.4500|no" "Diffusion|0|1|0.7000|no" "Lowcut|0|1|0.3762|no"
    "Pregain|0|1|0.0500|no" "Freeze|0|1|0.0000|yes" "Mod|0|1|0.0000|no" "Quality|0|3|1.0000|yes")
string(JSON params GET "${extensions}" clap.params)
string(JSON param_count GET "${params}" param-count)
expect("parameters" "${param_count}" 12)
set(index 0)
foreach(expected IN LISTS expected_parameters)
    string(JSON info GET "${params}" param-info ${index})
    string(JSON name GET "${info}" name)
    string(JSON minimum GET "${info}" values min)
    string(JSON maximum GET "${info}" values max)
    string(JSON default GET "${info}" values default)
    string(JSON flags GET "${info}" flags)
    set(stepped no)
    if(flags MATCHES "\"stepped\"")
        set(stepped yes)
    endif()
    string(REGEX REPLACE "\\.0$" "" minimum "${minimum}")
    string(REGEX REPLACE "\\.0$" "" maximum "${maximum}")
    # The default to four decimals, cut rather than rounded (CMake has no floating point).
    string(REGEX MATCH "^([0-9]+)\\.?([0-9]*)" _ "${default}")
    string(SUBSTRING "${CMAKE_MATCH_2}0000" 0 4 digits)
    set(default "${CMAKE_MATCH_1}.${digits}")
    expect("parameter ${index}" "${name}|${minimum}|${maximum}|${default}|${stepped}" "${expected}")
    math(EXPR index "${index} + 1")
endforeach()

string(JSON state_bytes GET "${extensions}" clap.state bytes-written)
if(state_bytes LESS 100)
    set(failures "${failures}\n  the saved state has ${state_bytes} bytes")
endif()
string(JSON latency GET "${extensions}" clap.latency latency)
expect("latency" "${latency}" 0)
string(JSON tail GET "${extensions}" clap.tail tail)

list(JOIN features ", " feature_text)
message("clap-info: ${descriptor_id}, \"${descriptor_name}\" by ${descriptor_vendor}, features ${feature_text}; "
        "ports: one stereo in, one stereo out; ${param_count} parameters (Freeze 0..1 and Quality 0..3 stepped, "
        "the rest 0..1); state ${state_bytes} bytes; latency ${latency}; tail ${tail} samples")
if(failures)
    message(FATAL_ERROR "clap-info reports what it should not (its output is in ${OUTPUT_DIR}/clap-info.json):${failures}")
endif()

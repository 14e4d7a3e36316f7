# plugin/lv2/FactoryPresets.cmake on a manifest as the framework writes it: the
# preset of the unnamed program goes, every other statement stays, the bank's
# entries and files come in, and running it again changes nothing.
#
#   cmake -DSCRIPT=.../FactoryPresets.cmake -DPRESETS=<factory-presets>/LV2 -DWORK=<scratch folder> -P CheckFactoryPresetsStep.cmake

cmake_minimum_required(VERSION 3.22)

set(bundle "${WORK}/Velunor.lv2")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${bundle}/presets")
# What an earlier build left in the bundle's presets folder is replaced.
file(WRITE "${bundle}/presets/renamed-since.ttl" "stale")

set(plugin_statement "<urn:ostrelle:velunor>\n\ta lv2:Plugin ;\n\tlv2:binary <libVelunor.so> ;\n\trdfs:seeAlso <dsp.ttl> .\n")
set(ui_statement "<urn:ostrelle:velunor:UI>\n\ta ui:X11UI ;\n\tlv2:binary <libVelunor.so> ;\n\trdfs:seeAlso <ui.ttl> .\n")
file(WRITE "${bundle}/manifest.ttl"
    "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n\n"
    "${plugin_statement}\n${ui_statement}\n"
    "<urn:ostrelle:velunor:preset1>\n\ta pset:Preset ;\n\tlv2:appliesTo <urn:ostrelle:velunor> ;\n"
    "\trdfs:label \"\" ;\n\tstate:state [ <urn:ostrelle:velunor:Program> \"0\"^^xsd:int ; ] .\n\n")

function(run_step)
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=${bundle}" "-DPRESETS=${PRESETS}" -P "${SCRIPT}"
        RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "FactoryPresets.cmake failed:\n${errors}")
    endif()
endfunction()

run_step()
file(READ "${bundle}/manifest.ttl" once)
run_step()
file(READ "${bundle}/manifest.ttl" twice)

set(failures "")
if(NOT once STREQUAL twice)
    string(APPEND failures "\n  a second run changed the manifest")
endif()
foreach(kept "${plugin_statement}" "${ui_statement}")
    string(FIND "${once}" "${kept}" at)
    if(at EQUAL -1)
        string(APPEND failures "\n  lost: ${kept}")
    endif()
endforeach()
if(once MATCHES "preset1" OR once MATCHES ":Program>" OR once MATCHES "rdfs:label \"\"")
    string(APPEND failures "\n  the framework's preset for the unnamed program is still there")
endif()
file(READ "${PRESETS}/manifest-presets.ttl" entries)
string(FIND "${once}" "${entries}" at)
if(at EQUAL -1)
    string(APPEND failures "\n  the bank's entries are missing")
endif()

file(GLOB expected RELATIVE "${PRESETS}/presets" "${PRESETS}/presets/*.ttl")
file(GLOB copied RELATIVE "${bundle}/presets" "${bundle}/presets/*")
list(SORT expected)
list(SORT copied)
if(NOT expected OR NOT expected STREQUAL copied)
    string(APPEND failures "\n  the bundle's presets folder holds ${copied}, not ${expected}")
endif()

if(failures)
    message(FATAL_ERROR "FactoryPresets.cmake:${failures}\n--- manifest ---\n${once}")
endif()

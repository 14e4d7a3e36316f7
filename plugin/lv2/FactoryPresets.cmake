# Puts the factory presets into an LV2 bundle in place of the framework's own.
#
#   cmake -DBUNDLE=path/to/Velunor.lv2 -DPRESETS=path/to/factory-presets/LV2 -P FactoryPresets.cmake
#
# The framework's LV2 client writes one preset per program of the plug-in into
# manifest.ttl; Velunor has a single program without a name, which hosts listed as
# a preset with an empty name that changes nothing. Every preset statement is
# taken out of the manifest, the bank's entries (PRESETS/manifest-presets.ttl) go
# in instead, and the bank's preset files (PRESETS/presets/*.ttl) replace the
# bundle's presets folder. Running it again on the same bundle gives the same
# result.

cmake_minimum_required(VERSION 3.22)

foreach(required BUNDLE PRESETS)
    if(NOT IS_DIRECTORY "${${required}}")
        message(FATAL_ERROR "FactoryPresets: ${required} must name an existing folder")
    endif()
endforeach()
set(manifest "${BUNDLE}/manifest.ttl")
set(entries "${PRESETS}/manifest-presets.ttl")
if(NOT EXISTS "${manifest}" OR NOT EXISTS "${entries}")
    message(FATAL_ERROR "FactoryPresets: needs ${manifest} and ${entries}")
endif()

file(READ "${manifest}" text)
foreach(prefix lv2 pset rdfs)
    if(NOT text MATCHES "@prefix ${prefix}:")
        message(FATAL_ERROR "FactoryPresets: ${manifest} declares no prefix ${prefix}:, which the bank's entries use")
    endif()
endforeach()

# A statement about a preset starts with its subject on a line of its own, followed
# by "a pset:Preset", and ends with " ." at the end of a line.
set(kept "")
set(rest "${text}")
while(TRUE)
    string(REGEX MATCH "<[^>\n]*>\n[ \t]*a pset:Preset[ \t]*;" found "${rest}")
    if(NOT found)
        break()
    endif()
    string(FIND "${rest}" "${found}" start)
    string(SUBSTRING "${rest}" 0 ${start} before)
    string(SUBSTRING "${rest}" ${start} -1 statement)
    string(FIND "${statement}" " .\n" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "FactoryPresets: unterminated preset statement in ${manifest}")
    endif()
    math(EXPR end "${end} + 3")
    string(SUBSTRING "${statement}" ${end} -1 rest)
    string(APPEND kept "${before}")
    # The blank line that separated the statement from the next goes with it.
    string(REGEX REPLACE "^\n+" "" rest "${rest}")
endwhile()
string(APPEND kept "${rest}")
# The bank's entries, separated by one blank line from what the framework wrote.
string(REGEX REPLACE "\n+$" "\n" kept "${kept}")
file(READ "${entries}" bank_entries)
set(result "${kept}\n${bank_entries}")

if(NOT result STREQUAL text)
    file(WRITE "${manifest}" "${result}")
endif()

file(REMOVE_RECURSE "${BUNDLE}/presets")
file(GLOB preset_files "${PRESETS}/presets/*.ttl")
file(COPY ${preset_files} DESTINATION "${BUNDLE}/presets")

# Two builds' factory presets are the same files with the same bytes.
#
#   cmake -DEXPECTED=<folder> -DACTUAL=<folder> -P ComparePresetFolders.cmake

cmake_minimum_required(VERSION 3.22)

foreach(folder EXPECTED ACTUAL)
    get_filename_component(${folder} "${${folder}}" ABSOLUTE)
    file(GLOB_RECURSE ${folder}_files RELATIVE "${${folder}}" "${${folder}}/VST3/*" "${${folder}}/LV2/*")
    list(SORT ${folder}_files)
endforeach()

if(NOT EXPECTED_files)
    message(FATAL_ERROR "No presets in ${EXPECTED}")
endif()
if(NOT EXPECTED_files STREQUAL ACTUAL_files)
    message(FATAL_ERROR "The builds wrote different preset files:\n  ${EXPECTED}: ${EXPECTED_files}\n  ${ACTUAL}: ${ACTUAL_files}")
endif()

set(differing "")
foreach(file IN LISTS EXPECTED_files)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${EXPECTED}/${file}" "${ACTUAL}/${file}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        list(APPEND differing "${file}")
    endif()
endforeach()
if(differing)
    message(FATAL_ERROR "These preset files differ between ${EXPECTED} and ${ACTUAL}: ${differing}")
endif()

list(LENGTH EXPECTED_files count)
message(STATUS "${count} preset files are the same in both builds")

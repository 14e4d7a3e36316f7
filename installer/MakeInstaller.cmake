# Makes the Windows installer from a built Velunor.vst3 bundle and a folder of
# .vstpreset files: lists every file of both for Velunor.nsi (what to install, and
# what the uninstaller removes, file by file) and runs makensis.
#
#   cmake -DMAKENSIS=... -DVERSION=0.1.15 -DBUNDLE=.../Velunor.vst3 -DPRESETS=.../VST3
#         -DREADME=... -DOUTPUT=.../setup.exe -DWORK_DIR=... -P MakeInstaller.cmake

foreach(required MAKENSIS VERSION BUNDLE PRESETS README OUTPUT WORK_DIR)
    if(NOT ${required})
        message(FATAL_ERROR "MakeInstaller.cmake needs -D${required}=...")
    endif()
endforeach()

# Text as an NSIS string holds it: $ starts a variable there.
function(nsis_quoted text out)
    string(REPLACE "$" "$$" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE bundle_files LIST_DIRECTORIES false RELATIVE "${BUNDLE}" "${BUNDLE}/*")
file(GLOB preset_files LIST_DIRECTORIES false RELATIVE "${PRESETS}" "${PRESETS}/*.vstpreset")
list(SORT bundle_files)
list(SORT preset_files)
if(NOT bundle_files OR NOT preset_files)
    message(FATAL_ERROR "Nothing to install: no files in ${BUNDLE} or no presets in ${PRESETS}")
endif()

get_filename_component(bundle_name "${BUNDLE}" NAME)
set(bundle_target "$COMMONFILES64\\VST3\\${bundle_name}")
set(install_lines "")
set(remove_lines "")
set(bytes 0)
set(folders "")

foreach(relative IN LISTS bundle_files)
    get_filename_component(folder "${relative}" DIRECTORY)
    string(REPLACE "/" "\\" folder "${folder}")
    string(REPLACE "/" "\\" windows_relative "${relative}")
    set(target_folder "${bundle_target}")
    if(folder)
        string(APPEND target_folder "\\${folder}")
    endif()
    nsis_quoted("${target_folder}" quoted_folder)
    nsis_quoted("${BUNDLE}/${relative}" quoted_source)
    nsis_quoted("${bundle_target}\\${windows_relative}" quoted_target)
    string(APPEND install_lines "    SetOutPath ${quoted_folder}\n    File ${quoted_source}\n")
    string(APPEND remove_lines "    Delete ${quoted_target}\n")
    file(SIZE "${BUNDLE}/${relative}" size)
    math(EXPR bytes "${bytes} + ${size}")

    # Every folder of the bundle, deepest first when removed.
    while(folder)
        list(APPEND folders "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
endforeach()

list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
    nsis_quoted("${bundle_target}\\${folder}" quoted_folder)
    string(APPEND remove_lines "    RMDir ${quoted_folder}\n")
endforeach()
nsis_quoted("${bundle_target}" quoted_bundle)
string(APPEND remove_lines "    RMDir ${quoted_bundle}\n")

string(APPEND install_lines "    SetOutPath \"$PresetsFolder\"\n")
string(APPEND remove_lines "    \${If} \$PresetsFolder != \"\"\n")
foreach(preset IN LISTS preset_files)
    nsis_quoted("${PRESETS}/${preset}" quoted_source)
    nsis_quoted("$PresetsFolder\\${preset}" quoted_target)
    string(APPEND install_lines "    File ${quoted_source}\n")
    string(APPEND remove_lines "        Delete ${quoted_target}\n")
    file(SIZE "${PRESETS}/${preset}" size)
    math(EXPR bytes "${bytes} + ${size}")
endforeach()
# The folders go only when empty: presets the user saved beside ours stay, and
# so does the folder that holds them.
string(APPEND remove_lines "        RMDir \"$PresetsFolder\"\n        RMDir \"$PresetsFolder\\..\"\n    \${EndIf}\n")

math(EXPR kilobytes "(${bytes} + 1023) / 1024")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(file_lists "${WORK_DIR}/InstallerFiles.nsh")
file(WRITE "${file_lists}"
    "; Written by MakeInstaller.cmake from the files it was given.\n"
    "!define INSTALLED_KILOBYTES ${kilobytes}\n\n"
    "!macro InstallProductFiles\n${install_lines}!macroend\n\n"
    "!macro RemoveProductFiles\n${remove_lines}!macroend\n")

get_filename_component(script_dir "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
execute_process(
    COMMAND "${MAKENSIS}" -V2 -NOCD
        "-DVERSION=${VERSION}" "-DFILE_LISTS=${file_lists}" "-DREADME=${README}" "-DOUTPUT=${OUTPUT}"
        "${script_dir}/Velunor.nsi"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "makensis failed (${result})")
endif()

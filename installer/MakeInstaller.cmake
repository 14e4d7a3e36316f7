# Makes the Windows installer from a built Velunor.vst3 bundle, a folder of
# .vstpreset files and, when given, the built Velunor.clap: lists every file for
# Velunor.nsi (what to install, and what the uninstaller removes, file by file) and
# runs makensis.
#
#   cmake -DMAKENSIS=... -DVERSION=0.1.15 -DBUNDLE=.../Velunor.vst3 -DPRESETS=.../VST3
#         [-DCLAP=.../Velunor.clap] -DREADME=... -DOUTPUT=.../setup.exe -DWORK_DIR=... -P MakeInstaller.cmake

foreach(required MAKENSIS VERSION BUNDLE PRESETS README OUTPUT WORK_DIR)
    if(NOT ${required})
        message(FATAL_ERROR "MakeInstaller.cmake needs -D${required}=...")
    endif()
endforeach()

# A name as an NSIS string holds it, where $ starts a variable.
function(nsis_escaped text out)
    string(REPLACE "$" "$$" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE bundle_files LIST_DIRECTORIES false RELATIVE "${BUNDLE}" "${BUNDLE}/*")
file(GLOB preset_files LIST_DIRECTORIES false RELATIVE "${PRESETS}" "${PRESETS}/*.vstpreset")
list(SORT bundle_files)
list(SORT preset_files)
if(NOT bundle_files OR NOT preset_files)
    message(FATAL_ERROR "Nothing to install: no files in ${BUNDLE} or no presets in ${PRESETS}")
endif()

get_filename_component(bundle_name "${BUNDLE}" NAME)
nsis_escaped("${bundle_name}" bundle_name)
set(bundle_target "$COMMONFILES64\\VST3\\${bundle_name}")
set(install_lines "")
set(remove_lines "")
set(bytes 0)
set(folders "")

foreach(relative IN LISTS bundle_files)
    nsis_escaped("${BUNDLE}/${relative}" source)
    nsis_escaped("${relative}" relative_escaped)
    string(REPLACE "/" "\\" windows_relative "${relative_escaped}")
    get_filename_component(folder "${relative_escaped}" DIRECTORY)
    string(REPLACE "/" "\\" windows_folder "${folder}")
    set(target_folder "${bundle_target}")
    if(windows_folder)
        string(APPEND target_folder "\\${windows_folder}")
    endif()
    string(APPEND install_lines "    SetOutPath \"${target_folder}\"\n    File \"${source}\"\n")
    string(APPEND remove_lines "    Delete \"${bundle_target}\\${windows_relative}\"\n")
    file(SIZE "${BUNDLE}/${relative}" size)
    math(EXPR bytes "${bytes} + ${size}")

    # Every folder of the bundle, deepest first when removed.
    while(windows_folder)
        list(APPEND folders "${windows_folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
        string(REPLACE "/" "\\" windows_folder "${folder}")
    endwhile()
endforeach()

list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
    string(APPEND remove_lines "    RMDir \"${bundle_target}\\${folder}\"\n")
endforeach()
string(APPEND remove_lines "    RMDir \"${bundle_target}\"\n")
# Shared with other plug-ins: removed only when nothing else is left in it.
string(APPEND remove_lines "    RMDir \"$COMMONFILES64\\VST3\"\n")

# The CLAP module is a single file in the folder CLAP hosts search, shared with
# other plug-ins like the VST3 folder.
if(CLAP)
    nsis_escaped("${CLAP}" source)
    get_filename_component(clap_name "${CLAP}" NAME)
    nsis_escaped("${clap_name}" clap_name)
    string(APPEND install_lines "    SetOutPath \"$COMMONFILES64\\CLAP\"\n    File \"${source}\"\n")
    string(APPEND remove_lines "    Delete \"$COMMONFILES64\\CLAP\\${clap_name}\"\n    RMDir \"$COMMONFILES64\\CLAP\"\n")
    file(SIZE "${CLAP}" size)
    math(EXPR bytes "${bytes} + ${size}")
endif()

string(APPEND install_lines "    SetOutPath \"$PresetsFolder\"\n")
string(APPEND remove_lines "    \${If} \$PresetsFolder != \"\"\n")
foreach(preset IN LISTS preset_files)
    nsis_escaped("${PRESETS}/${preset}" source)
    nsis_escaped("${preset}" name)
    string(APPEND install_lines "    File \"${source}\"\n")
    string(APPEND remove_lines "        Delete \"$PresetsFolder\\${name}\"\n")
    file(SIZE "${PRESETS}/${preset}" size)
    math(EXPR bytes "${bytes} + ${size}")
endforeach()
# The folders go only when empty (RMDir without /r): presets the user saved beside
# ours stay, and so do the folders that hold them.
string(APPEND remove_lines "        RMDir \"$PresetsFolder\"\n        RMDir \"$PresetsFolder\\..\"\n        RMDir \"$PresetsFolder\\..\\..\"\n    \${EndIf}\n")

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

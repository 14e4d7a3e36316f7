# Checks what the Windows module's DLL declares to the loader: it exports exactly the
# three VST3 entry points (or the names given as EXPORTS), and imports only DLLs that
# every Windows installation has.
# Wine provides some DLLs a Windows machine lacks (zlib1.dll, for one), so loading
# under Wine alone would not show a missing runtime or codec DLL.
#
#   cmake -DOBJDUMP=<objdump for the target> -DMODULE=<the DLL> [-DEXPORTS=a;b] -P CheckDllInterface.cmake

cmake_minimum_required(VERSION 3.22)

set(expected_exports ExitDll GetPluginFactory InitDll)
if(EXPORTS)
    set(expected_exports ${EXPORTS})
endif()
set(windows_dlls
    advapi32.dll comdlg32.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll
    ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll version.dll wininet.dll
    winmm.dll ws2_32.dll wsock32.dll)

execute_process(COMMAND "${OBJDUMP}" -p "${MODULE}" OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not read the module's headers: ${MODULE}")
endif()

set(failures "")

# Export names are listed, sorted, under "[Ordinal/Name Pointer] Table" as "[ n] Name".
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([ \t]*\\[ *[0-9]+\\] [A-Za-z0-9_@]+\n)*" export_table "${headers}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z0-9_@]+" export_lines "${export_table}")
set(exports "")
foreach(line IN LISTS export_lines)
    string(REGEX REPLACE "^.*\\] " "" name "${line}")
    list(APPEND exports "${name}")
endforeach()
if(NOT exports STREQUAL expected_exports)
    list(JOIN exports ", " found)
    list(JOIN expected_exports ", " expected)
    list(APPEND failures "exports ${found}, not ${expected}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${headers}")
set(imports "")
foreach(line IN LISTS import_lines)
    string(REGEX REPLACE "^DLL Name: " "" name "${line}")
    string(TOLOWER "${name}" name)
    list(APPEND imports "${name}")
endforeach()
if(NOT imports)
    list(APPEND failures "no imports found")
endif()
foreach(dll IN LISTS imports)
    if(NOT dll IN_LIST windows_dlls)
        list(APPEND failures "imports ${dll}, which is not part of Windows")
    endif()
endforeach()

message("exports: ${exports}")
message("imports: ${imports}")
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "The module's DLL interface is wrong:\n  ${text}")
endif()

; The Windows installer: the Velunor.vst3 bundle (and Velunor.clap, when the build
; makes one) into the 64-bit Common Files folder, the factory presets into the
; user's VST3 presets folder, and an uninstaller in "Apps & features" that removes
; exactly those files.
;
; Made by MakeInstaller.cmake, which defines:
;   VERSION        the product version, three numbers
;   FILE_LISTS     the generated .nsh with the files to install and remove
;   README         the text shown on the read-me page
;   OUTPUT         the installer to write

!ifndef VERSION | FILE_LISTS | README | OUTPUT
    !error "Make the installer with installer/MakeInstaller.cmake"
!endif

; A 64-bit installer: Windows gives it the 64-bit Common Files folder and the
; 64-bit registry, where hosts and "Apps & features" look.
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Velunor"
!define PUBLISHER "Ostrelle"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PUBLISHER} ${PRODUCT}"
!define UNINSTALLER "Uninstall ${PRODUCT}.exe"
; Windows' own code for "the requested operation requires elevation".
!define ERROR_ELEVATION_REQUIRED 740

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTPUT}"
; Only the uninstaller lives here: the modules' places are fixed by the VST3 and CLAP formats.
InstallDir "$PROGRAMFILES64\${PUBLISHER}\${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PUBLISHER} ${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

; Where this user's VST3 hosts look for presets; the uninstaller reads it back from
; the registry, since it may run for another user.
Var PresetsFolder

!define MUI_ABORTWARNING
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_TOP "What is installed, and where."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Click Next to install ${PRODUCT} ${VERSION}."
!define MUI_PAGE_HEADER_TEXT "Read me"
!define MUI_PAGE_HEADER_SUBTEXT "${PRODUCT} ${VERSION} by ${PUBLISHER}"
!insertmacro MUI_PAGE_LICENSE "${README}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!include "${FILE_LISTS}"

!macro RequireAdministrator
    ; Common Files and the machine's uninstall list need an administrator, which
    ; RequestExecutionLevel asks for; this catches a system where it was not granted.
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        MessageBox MB_ICONSTOP|MB_OK "${PRODUCT} is installed for every user of this computer, which takes an administrator." /SD IDOK
        SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
        Quit
    ${EndIf}
!macroend

Function .onInit
    SetRegView 64
    !insertmacro RequireAdministrator
FunctionEnd

Function un.onInit
    SetRegView 64
    !insertmacro RequireAdministrator
FunctionEnd

Section "${PRODUCT}"
    SetShellVarContext current
    StrCpy $PresetsFolder "$DOCUMENTS\VST3 Presets\${PUBLISHER}\${PRODUCT}"

    ; An earlier installation is removed by its own uninstaller, which knows what that
    ; version installed, so nothing of it is left behind. Run in place (_?=) so that
    ; it is finished before anything new is written.
    ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
        DetailPrint "Removing the installed version first"
        ExecWait '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
        Delete "$INSTDIR\${UNINSTALLER}"
    ${EndIf}

    !insertmacro InstallProductFiles

    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "PresetsFolder" "$PresetsFolder"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_KILOBYTES}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ReadRegStr $PresetsFolder HKLM "${UNINSTALL_KEY}" "PresetsFolder"
    !insertmacro RemoveProductFiles

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    RMDir "$INSTDIR\.."
SectionEnd

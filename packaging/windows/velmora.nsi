; The VelMora installer: the program folder under Program Files, a Start-menu entry with the
; game's icon, an uninstaller, and the game's entry in Windows' list of programs. Everything it
; writes, the uninstaller takes away again.
; makensis -DSTAGE=<program folder> -DVERSION=1.0.0.6 -DDISPLAY_VERSION=1.00.0006
;          -DLICENSE=<licence in paragraphs> -DFILES=<uninstall list> -DOUTFILE=<installer>
;          velmora.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define NAME "VelMora"
!define PUBLISHER "Kivra"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelMora"
; What the list of programs says of the game: the summary Linux's software centres show.
!define COMMENTS "Two players take turns throwing darts at a board"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
; Installed again, it goes where it is already: an upgrade in place, not a second copy.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
Icon "${ICON}"
UninstallIcon "${ICON}"
; The licence page wraps its text to its own width: LICENSE with each paragraph on one line.
LicenseData "${LICENSE}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${DISPLAY_VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${DISPLAY_VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${NAME} installer"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 Kivra and the VelMora developers; MIT License"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Waits until the game in a folder is closed: a running program's files cannot be replaced or
; removed. The player is asked to close it; Cancel (and a silent run, /S) ends the installer
; or the uninstaller here, with nothing changed, and the exit status 2: the player is told so,
; in a box whose OK closes it. (Ended by Abort, it would stay open on a "Completed" page with
; only its Cancel to close it.)
!macro WAIT_FOR_THE_GAME un
Function ${un}WaitForTheGame
    Exch $0 ; the folder
    Push $1
    ${Do}
        ${IfNot} ${FileExists} "$0\velmora.exe"
            ${Break}
        ${EndIf}
        ; Windows lets no one write to a program while it runs.
        ClearErrors
        FileOpen $1 "$0\velmora.exe" a
        ${IfNot} ${Errors}
            FileClose $1
            ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "${NAME} is running. Close ${NAME}, then choose Retry.$\n$\nCancel leaves ${NAME} as it is." \
            /SD IDCANCEL IDRETRY retry
        MessageBox MB_OK|MB_ICONINFORMATION "${NAME} is running: nothing was changed." /SD IDOK
        !if "${un}" == "un."
            ; The temporary folder of the uninstaller's copy goes at the next restart.
            RMDir /REBOOTOK "$EXEDIR"
        !endif
        SetErrorLevel 2
        Quit
        retry:
    ${Loop}
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro WAIT_FOR_THE_GAME ""
!insertmacro WAIT_FOR_THE_GAME "un."

Var previous  ; where VelMora is installed already, if anywhere
Var made      ; the outermost folder this installer made for the program folder

Section "VelMora"
    SetShellVarContext all
    ReadRegStr $previous HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $made HKLM "${UNINSTALL_KEY}" "MadeFolder"
    ${If} $previous != ""
    ${AndIfNot} ${FileExists} "$previous\uninstall.exe"
        StrCpy $previous ""
    ${EndIf}
    Push $INSTDIR
    Call WaitForTheGame
    ${If} $previous != ""
    ${AndIf} $previous != $INSTDIR
        Push $previous
        Call WaitForTheGame
    ${EndIf}

    ; The folders this install makes: the program folder, and each of its parents that is
    ; not there yet. An upgrade keeps what the first install made.
    ${If} $previous != $INSTDIR
    ${OrIf} $made == ""
        StrCpy $made ""
        StrCpy $0 $INSTDIR
        ${DoWhile} $0 != ""
            ${If} ${FileExists} "$0\*.*"
                ${Break}
            ${EndIf}
            StrCpy $made $0
            ${GetParent} $0 $0
        ${Loop}
    ${EndIf}

    ; An upgrade: the installed version's uninstaller takes its files away where they are,
    ; and keeps itself, the entry and the folders, which this install writes again.
    ${If} $previous != ""
        DetailPrint "Removing the installed ${NAME} from $previous"
        ExecWait '"$previous\uninstall.exe" /S _?=$previous'
        Delete "$previous\uninstall.exe"
        ${If} $previous != $INSTDIR
            RMDir "$previous"
        ${EndIf}
    ${EndIf}

    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\velmora.exe" "" "$INSTDIR\velmora.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Comments" "${COMMENTS}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmora.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "MadeFolder" "$made"
    ; The uninstaller runs from a copy of itself in the temporary folder, so that it can take
    ; its own file and the program folder away at once.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMajor" ${VERSION_MAJOR}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMinor" ${VERSION_MINOR}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; The uninstaller runs in the program folder itself (_?=) only when an upgrade runs it: then it
; takes away the installed files and nothing else, and schedules nothing for a restart, which
; would take the new install's files.
Var inPlace

!macro UNINSTALL_FILE file
    ${If} $inPlace == 1
        Delete "$INSTDIR\${file}"
    ${Else}
        Delete /REBOOTOK "$INSTDIR\${file}"
    ${EndIf}
!macroend

; A folder goes when it is empty, or at the restart that takes the last of its files.
!macro REMOVE_FOLDER path
    RMDir "${path}"
    ${If} $inPlace == 0
    ${AndIf} ${RebootFlag}
        RMDir /REBOOTOK "${path}"
    ${EndIf}
!macroend

!macro UNINSTALL_FOLDER folder
    !insertmacro REMOVE_FOLDER "$INSTDIR\${folder}"
!macroend

Section "Uninstall"
    SetShellVarContext all
    StrCpy $inPlace 0
    ${If} $EXEDIR == $INSTDIR
        StrCpy $inPlace 1
    ${EndIf}
    Push $INSTDIR
    Call un.WaitForTheGame
    ; Only what the installer put there: a folder the player chose may hold other things.
    !include "${FILES}"
    ${If} $inPlace == 1
        Return
    ${EndIf}

    ; Its own file, once the program that started this copy of it has ended.
    ${For} $0 1 50
        ClearErrors
        Delete "$INSTDIR\uninstall.exe"
        ${IfNotThen} ${Errors} ${|} ${Break} ${|}
        Sleep 100
    ${Next}
    Delete /REBOOTOK "$INSTDIR\uninstall.exe"
    !insertmacro REMOVE_FOLDER "$INSTDIR"
    ; The folders the installer made above the program folder, as far as they are empty.
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "MadeFolder"
    ${If} $1 != ""
        ${GetParent} $INSTDIR $0
        StrLen $2 $1
        ${Do}
            StrLen $3 $0
            ${If} $3 < $2
                ${Break}
            ${EndIf}
            RMDir $0
            ${GetParent} $0 $0
        ${Loop}
    ${EndIf}
    Delete "$SMPROGRAMS\${NAME}.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${If} ${RebootFlag}
        MessageBox MB_OK|MB_ICONINFORMATION \
            "${NAME} is uninstalled. Some of its files were still in use: Windows removes them, and the folder $INSTDIR, when it next restarts." \
            /SD IDOK
    ${EndIf}
    ; The temporary folder of the copy that runs this is left when the copy ends: Windows
    ; removes it at the next restart.
    RMDir /REBOOTOK "$EXEDIR"
SectionEnd

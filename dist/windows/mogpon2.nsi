; The game's Windows installer, made with makensis:
;   makensis -DPAYLOAD=<folder> -DVERSION=<x.y> -DOUTFILE=<setup.exe> mogpon2.nsi
; PAYLOAD is the installed game (the program, its DLLs, plugins, assets, fonts, soundfont and
; licences); PAYLOAD.nsh lists its files and folders for the uninstaller,
; which removes those and nothing else, so the player's files stay wherever they are.
; Silent: setup.exe /S [/CurrentUser | /AllUsers]; uninstall.exe /S.
Unicode true
; The 32-bit stub does not run on a Windows (or a Wine) without 32-bit support.
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP mogpon2
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define SETTINGS_KEY "Software\${APP}"

Name "$(GameName)"
OutFile "${OUTFILE}"
Icon "${PAYLOAD}\mogpon2.ico"
UninstallIcon "${PAYLOAD}\mogpon2.ico"

; For the current user or for all users: the one asked, or all users when run by an
; administrator.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallFolder"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallFolder"
!include MultiUser.nsh
!include MUI2.nsh

!define MUI_ICON "${PAYLOAD}\mogpon2.ico"
!define MUI_UNICON "${PAYLOAD}\mogpon2.ico"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartGame
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; Japanese first: the installer speaks it unless Windows speaks English.
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"
LangString GameName ${LANG_JAPANESE} "モグポン２"
LangString GameName ${LANG_ENGLISH} "Mogpon 2"

; The Start-menu entry keeps the player's files in %APPDATA%\mogpon2, as the desktop's menu
; entry on Linux keeps them in ~/.local/share/mogpon2.
!define PROGRAM_ARGUMENTS "--player-folder"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Function StartGame
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\mogpon2.exe" ${PROGRAM_ARGUMENTS}'
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File /r "${PAYLOAD}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The entry's name is the installer's language's; the uninstaller reads it back.
  StrCpy $0 "$SMPROGRAMS\$(GameName).lnk"
  CreateShortcut "$0" "$INSTDIR\mogpon2.exe" "${PROGRAM_ARGUMENTS}" "$INSTDIR\mogpon2.exe" 0

  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallFolder" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Shortcut" "$0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "$(GameName)"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mogpon2.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "Shortcut"
  StrCmp $0 "" +2
  Delete "$0"
  !include "${PAYLOAD}.nsh"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever else is in it is not ours to remove.
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${SETTINGS_KEY}"
SectionEnd

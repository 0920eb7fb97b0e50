; The per-user installer of Cromadivinata for Windows: no administrator rights,
; a Start-menu entry, an uninstaller, and the player's own folder for "lista.dat"
; as the started game's current folder. makensis gets VERSION, STAGE (the
; portable folder's files), ICON and OUTFILE from the build.
; 64-bit, as the game is.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

Name "Cromadivinata ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Cromadivinata"
InstallDirRegKey HKCU "Software\Cromadivinata" "InstallDir"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Cromadivinata"
; The best players of the installed game live with the player, as the Linux
; launcher keeps them, and stay when the game is removed.
!define PLAYER_FOLDER "$LOCALAPPDATA\Cromadivinata"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "English"

Section "Cromadivinata"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${PLAYER_FOLDER}"
  ; The shortcut starts the game in the folder that is current when it is made.
  SetOutPath "${PLAYER_FOLDER}"
  CreateShortcut "$SMPROGRAMS\Cromadivinata.lnk" "$INSTDIR\cromadivinata.exe" "" \
      "$INSTDIR\cromadivinata.exe" 0

  WriteRegStr HKCU "Software\Cromadivinata" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Cromadivinata"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Cromadivinata developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\cromadivinata.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Cromadivinata.lnk"
  ; Only what the installer put there; the player's folder is left alone.
  RMDir /r "$INSTDIR\bgi"
  RMDir /r "$INSTDIR\licencias"
  Delete "$INSTDIR\cromadivinata.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\LEEME.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Cromadivinata"
SectionEnd

; The per-user installer of Cromadivinata for Windows: no administrator rights,
; a Start-menu entry, an uninstaller, and the player's own folder for "lista.dat"
; as the started game's current folder. makensis gets VERSION, STAGE (the
; portable folder), FILES (its list of files, from installed_files.cmake), ICON
; and OUTFILE from the build.
; 64-bit, as the game is.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "${FILES}"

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
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(PLAY_NOW)"
!define MUI_FINISHPAGE_RUN_FUNCTION PlayNow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; NSIS picks the language of Windows' display (GetUserDefaultUILanguage), by
; language and region, then by language alone, else the first one inserted:
; English pages on an English Windows, Spanish, the game's language, on every
; other. A system whose display language is English, such as Wine under the C
; locale, gets English.
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "English"

LangString PLAY_NOW ${LANG_SPANISH} "Jugar ahora"
LangString PLAY_NOW ${LANG_ENGLISH} "Play now"
LangString LIST_KEPT ${LANG_SPANISH} "Se conserva la lista de mejores jugadores que el juego guardó en su propia carpeta:$\r$\n$\r$\n$INSTDIR\lista.dat$\r$\n$\r$\nLa carpeta queda con ella; bórrala cuando ya no quieras la lista."
LangString LIST_KEPT_LINE ${LANG_SPANISH} "Se conserva la lista de mejores jugadores: $INSTDIR\lista.dat"
LangString LIST_KEPT_LINE ${LANG_ENGLISH} "The best players' list stays: $INSTDIR\lista.dat"
LangString LIST_KEPT ${LANG_ENGLISH} "The best players' list that the game kept in its own folder is left in place:$\r$\n$\r$\n$INSTDIR\lista.dat$\r$\n$\r$\nThe folder stays with it; delete it when you no longer want the list."

; The game started from the finish page runs, as from the Start menu, in the
; player's folder: Exec starts it in the output folder.
Function PlayNow
  SetOutPath "${PLAYER_FOLDER}"
  Exec '"$INSTDIR\cromadivinata.exe"'
FunctionEnd

Section "Cromadivinata"
  SetShellVarContext current
  !insertmacro INSTALL_FILES
  SetOutPath "$INSTDIR"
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
  ; Only what the installer put there. The player's folder is left alone, and so
  ; is a list that the game made beside itself when started from its own folder.
  !insertmacro UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Cromadivinata"
  IfFileExists "$INSTDIR\lista.dat" 0 +3
    DetailPrint "$(LIST_KEPT_LINE)"
    MessageBox MB_OK|MB_ICONINFORMATION "$(LIST_KEPT)" /SD IDOK
SectionEnd

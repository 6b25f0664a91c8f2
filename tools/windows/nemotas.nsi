; nemotas-setup.exe, made by tools/windows/build.sh with NSIS (makensis):
; installs the game for the current user, without administrator rights, in
; %LOCALAPPDATA%\Programs\nemotas, with Start-menu entries for the three
; stage sets and an uninstaller that Apps & features lists. The player's
; files live in %APPDATA%\nemotas (platform/hosts/data_folder_win32.h): no
; install or removal touches them.
;
; build.sh defines VERSION (1.2.3), STAGE (the zip's folder of programs and
; data), FILES (an include of its File and Delete lines), SIZE_KB, ICON and
; OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\nemotas"
!define MENU "$SMPROGRAMS\nemotas"

Name "nemotas ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\nemotas"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "nemotas ${VERSION}"
LicenseData "${STAGE}/LICENSE.txt"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "nemotas"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "nemotas ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "nemotas developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 nemotas developers, MIT licence"

Page license
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "nemotas"
  SetOutPath "$INSTDIR"
  !define INSTALL_FILES
  !include "${FILES}"
  !undef INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Started from these, the game plays in %APPDATA%\nemotas: the working
  ; folder is the program's own ($OUTPATH).
  CreateDirectory "${MENU}"
  CreateShortcut "${MENU}\nemotas.lnk" "$INSTDIR\nemotas.exe" "" "$INSTDIR\nemotas.exe" 0 SW_SHOWNORMAL "" "nemotas, the standard stages"
  CreateShortcut "${MENU}\nemotas (set B).lnk" "$INSTDIR\nemotas.exe" "b" "$INSTDIR\nemotas.exe" 0 SW_SHOWNORMAL "" "nemotas, set B: walls and stones as tools"
  CreateShortcut "${MENU}\nemotas (set C).lnk" "$INSTDIR\nemotas.exe" "c" "$INSTDIR\nemotas.exe" 0 SW_SHOWNORMAL "" "nemotas, set C: crossings and long holds"

  ; Apps & features.
  WriteRegStr HKCU "${KEY}" "DisplayName" "nemotas"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "Publisher" "nemotas developers"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\nemotas.exe,0"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; The programs, their data and the entries go; %APPDATA%\nemotas stays.
Section "Uninstall"
  !define UNINSTALL_FILES
  !include "${FILES}"
  !undef UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${MENU}\nemotas.lnk"
  Delete "${MENU}\nemotas (set B).lnk"
  Delete "${MENU}\nemotas (set C).lnk"
  RMDir "${MENU}"
  DeleteRegKey HKCU "${KEY}"
SectionEnd

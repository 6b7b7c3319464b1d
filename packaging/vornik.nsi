; The setup program of Vornik精灵, a 64-bit installer built by makensis:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.2.3 -DVERSION_NUMBERS=1.2.3.0
;     -DPRODUCT_FACTS=Product.nsh -DSETUP_NAME=setup.exe
;     -DPROGRAM=vornik.exe -DCLI=vornik-cli.exe -DGUIDE=UserGuide.txt
;     -DGUIDE_ENGLISH=UserGuide.en.txt
;     -DLICENSE=LICENSE -DICON=vornik.ico -DOUTFILE=setup.exe [-DSIGN=sign.sh]
;     vornik.nsi
; (Product.nsh, made by CMake from cmake/Product.cmake, defines PRODUCT,
; PUBLISHER and COPYRIGHT). With -DSIGN the
; setup program and its uninstaller are signed by that command as makensis
; writes them; it reads the certificate from the environment (sign.sh).
;
; Two ways to install, chosen on the first page or on the command line:
;   for all users   Program Files, the machine's classes, the machine's
;                   uninstall list; needs administrator rights
;   for me only     %LOCALAPPDATA%\Programs, HKCU\Software\Classes, the
;                   user's uninstall list; no administrator rights
; Switches: /S silent (for all users unless /CURRENTUSER), /CURRENTUSER,
; /ALLUSERS, /D=FOLDER (last, unquoted). The uninstaller takes /S and finds
; by itself which way it was installed.
;
; Both speak the user's language as the program does (UserLanguage.nsh):
; every text of our own is a LangString in Texts.nsh, MUI's pages bring
; their own.

Unicode true
; Debian's makensis makes a 32-bit installer unless told otherwise.
Target amd64-unicode
SetCompressor /SOLID lzma
; The installed files take the time of installation: the installer then
; holds no time of the build machine's files.
SetDateSave off
ManifestDPIAware true
; Administrators are asked to elevate; other users run as they are and can
; still install for themselves.
RequestExecutionLevel highest

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include WinMessages.nsh
!include /CHARSET=UTF8 "${PRODUCT_FACTS}"

; The folder name under Program Files or the user's programs folder.
!define FOLDER "Vornik精灵"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vornik"
!define SHORTCUT "${PRODUCT}.lnk"
; The users' guide in each language; the developers' README stays with the
; sources. The Start menu entry is named in the installer's language and
; opens that language's guide.
!define GUIDE_FILE "UserGuide.txt"
!define GUIDE_FILE_ENGLISH "UserGuide.en.txt"
!define GUIDE_SHORTCUT_CHINESE "${PRODUCT} 使用说明.lnk"
!define GUIDE_SHORTCUT_ENGLISH "${PRODUCT} User Guide.lnk"
!define ERROR_ELEVATION_REQUIRED 740
!define SHCNE_ASSOCCHANGED 0x08000000

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=2052 "OriginalFilename" "${SETUP_NAME}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "${SETUP_NAME}"

!ifdef SIGN
; makensis hands each file over before it uses it: the uninstaller before
; it is packed into the setup program, the setup program once written.
!uninstfinalize '"${SIGN}" "%1"' = 0
!finalize '"${SIGN}" "%1"' = 0
!endif

!include "VerbKeys.nsh"

Var AllUsers        ; 1: for all users, 0: for the current user
Var FolderGiven     ; 1 when /D named the folder
Var RadioAllUsers
Var RadioCurrentUser

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\vornik.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunProgram)"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; English first: NSIS falls back to the first language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"
!include /CHARSET=UTF8 "Texts.nsh"
!include "UserLanguage.nsh"

; --- Shared by installer and uninstaller ---------------------------------

!macro DEFINE_SHARED PREFIX
!insertmacro DEFINE_CHOOSE_LANGUAGE "${PREFIX}"

; Sets the shell folders and the registry root (SHCTX) for the chosen way;
; the folder follows unless /D gave one.
Function ${PREFIX}ApplyMode
  ${If} $AllUsers == 1
    SetShellVarContext all
    ${IfThen} $FolderGiven != 1 ${|} StrCpy $INSTDIR "$PROGRAMFILES64\${FOLDER}" ${|}
  ${Else}
    SetShellVarContext current
    ${IfThen} $FolderGiven != 1 ${|} StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${FOLDER}" ${|}
  ${EndIf}
FunctionEnd

; Pushes 1 when the process may write the machine's part of the registry.
Function ${PREFIX}IsAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    Push 1
  ${Else}
    Push 0
  ${EndIf}
FunctionEnd

; Without administrator rights an install for all users cannot go on: a
; silent run ends with ERROR_ELEVATION_REQUIRED, otherwise the user is told.
Function ${PREFIX}RequireAdministratorForAllUsers
  ${If} $AllUsers == 1
    Call ${PREFIX}IsAdministrator
    Pop $0
    ${If} $0 != 1
      MessageBox MB_ICONSTOP|MB_OK "$(AllUsersNeedsAdministrator)" /SD IDOK
      SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; Explorer reads the context menus again.
Function ${PREFIX}NotifyAssociationsChanged
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
FunctionEnd
!macroend
!insertmacro DEFINE_SHARED ""
!insertmacro DEFINE_SHARED "un."

; --- Installer ----------------------------------------------------------

Function .onInit
  Call ChooseLanguage
  SetRegView 64
  StrCpy $FolderGiven 0
  ${IfThen} $INSTDIR != "" ${|} StrCpy $FolderGiven 1 ${|}
  ${GetParameters} $R0
  ; For all users unless asked otherwise, as the program's own "add" does;
  ; started by someone without administrator rights, the page offers the
  ; user's own install first.
  StrCpy $AllUsers 1
  ${IfNot} ${Silent}
    Call IsAdministrator
    Pop $AllUsers
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CURRENTUSER" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  Call ApplyMode
  ${If} ${Silent}
    Call RequireAdministratorForAllUsers
  ${EndIf}
FunctionEnd

Function ModePage
  !insertmacro MUI_HEADER_TEXT "$(ModePageTitle)" "$(ModePageSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 14u "$(ModeAllUsers)"
  Pop $RadioAllUsers
  ${NSD_CreateRadioButton} 0 34u 100% 14u "$(ModeCurrentUser)"
  Pop $RadioCurrentUser
  ${If} $AllUsers == 1
    ${NSD_Check} $RadioAllUsers
  ${Else}
    ${NSD_Check} $RadioCurrentUser
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $RadioAllUsers $AllUsers
  ${IfThen} $AllUsers != 1 ${|} StrCpy $AllUsers 0 ${|}
  ${If} $AllUsers == 1
    Call IsAdministrator
    Pop $0
    ${If} $0 != 1
      MessageBox MB_ICONEXCLAMATION|MB_OK "$(ModeAllUsersNeedsAdministrator)"
      Abort
    ${EndIf}
  ${EndIf}
  Call ApplyMode
FunctionEnd

!macro WRITE_VERB CLASS VERB ARGUMENTS MODEL MENU_TEXT
  WriteRegStr SHCTX "Software\Classes\${CLASS}\shell\${VERB}\command" "" '"$INSTDIR\vornik.exe" ${ARGUMENTS}'
  ; "Player": one process per selected file, so Explorer shows the verb for
  ; any number of files; the first process gathers the others' paths.
  WriteRegStr SHCTX "Software\Classes\${CLASS}\shell\${VERB}" "MultiSelectModel" "${MODEL}"
  ; As the program's "add" does: Explorer shows the key's name unless the
  ; verb has a text of its own, written only where the language's differs.
  ${If} "$(${MENU_TEXT})" S== "${VERB}"
    DeleteRegValue SHCTX "Software\Classes\${CLASS}\shell\${VERB}" "MUIVerb"
  ${Else}
    WriteRegStr SHCTX "Software\Classes\${CLASS}\shell\${VERB}" "MUIVerb" "$(${MENU_TEXT})"
  ${EndIf}
!macroend

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  File "/oname=vornik.exe" "${PROGRAM}"
  File "/oname=vornik-cli.exe" "${CLI}"
  File "/oname=${GUIDE_FILE}" "${GUIDE}"
  File "/oname=${GUIDE_FILE_ENGLISH}" "${GUIDE_ENGLISH}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  !insertmacro VERB_KEYS WRITE_VERB

  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\vornik.exe"
  ; An install over one in the other language leaves one guide entry.
  ${If} $LANGUAGE == ${LANG_SIMPCHINESE}
    Delete "$SMPROGRAMS\${GUIDE_SHORTCUT_ENGLISH}"
    CreateShortcut "$SMPROGRAMS\${GUIDE_SHORTCUT_CHINESE}" "$INSTDIR\${GUIDE_FILE}"
  ${Else}
    Delete "$SMPROGRAMS\${GUIDE_SHORTCUT_CHINESE}"
    CreateShortcut "$SMPROGRAMS\${GUIDE_SHORTCUT_ENGLISH}" "$INSTDIR\${GUIDE_FILE_ENGLISH}"
  ${EndIf}

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vornik.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

  Call NotifyAssociationsChanged
SectionEnd

; --- Uninstaller ----------------------------------------------------------

; The way it was installed: the user's uninstall list names this folder.
Function un.onInit
  Call un.ChooseLanguage
  SetRegView 64
  StrCpy $FolderGiven 1
  StrCpy $AllUsers 1
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 0
  ${EndIf}
  Call un.ApplyMode
  Call un.RequireAdministratorForAllUsers
FunctionEnd

; A verb goes only while it still runs this copy of the program: another
; copy's verb of the same name (the window's "add" from elsewhere) stays.
!macro REMOVE_VERB CLASS VERB ARGUMENTS MODEL MENU_TEXT
  ReadRegStr $0 SHCTX "Software\Classes\${CLASS}\shell\${VERB}\command" ""
  ${If} $0 == '"$INSTDIR\vornik.exe" ${ARGUMENTS}'
    DeleteRegKey SHCTX "Software\Classes\${CLASS}\shell\${VERB}"
  ${EndIf}
!macroend

Section "Uninstall"
  !insertmacro VERB_KEYS REMOVE_VERB
  Delete "$SMPROGRAMS\${SHORTCUT}"
  ; Either, whichever language installed it.
  Delete "$SMPROGRAMS\${GUIDE_SHORTCUT_CHINESE}"
  Delete "$SMPROGRAMS\${GUIDE_SHORTCUT_ENGLISH}"
  Delete "$INSTDIR\vornik.exe"
  Delete "$INSTDIR\vornik-cli.exe"
  Delete "$INSTDIR\${GUIDE_FILE}"
  Delete "$INSTDIR\${GUIDE_FILE_ENGLISH}"
  ; Installed by earlier versions.
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever the user put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Call un.NotifyAssociationsChanged
SectionEnd

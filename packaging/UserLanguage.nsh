; The language the setup program and the uninstaller speak, chosen as the
; program chooses its own (platform/runtime/LanguageChoiceWin32.cpp): the
; user's setting, the string value Language below HKCU\Software\Vornik
; ("zh-CN" or "en-US", letter case aside), or else Windows' display
; language: Chinese for any Chinese, English for any other.
!define LANGUAGE_SETTING_KEY "Software\Vornik"
!define LANGUAGE_SETTING_VALUE "Language"
!define PRIMARY_LANGUAGE_MASK 0x3FF
!define LANG_CHINESE_PRIMARY 0x04

!macro DEFINE_CHOOSE_LANGUAGE PREFIX
Function ${PREFIX}ChooseLanguage
  ReadRegStr $0 HKCU "${LANGUAGE_SETTING_KEY}" "${LANGUAGE_SETTING_VALUE}"
  ; StrCmp, behind ==, ignores letter case.
  ${If} $0 == "zh-CN"
    StrCpy $LANGUAGE ${LANG_SIMPCHINESE}
  ${ElseIf} $0 == "en-US"
    StrCpy $LANGUAGE ${LANG_ENGLISH}
  ${Else}
    System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
    IntOp $0 $0 & ${PRIMARY_LANGUAGE_MASK}
    ${If} $0 = ${LANG_CHINESE_PRIMARY}
      StrCpy $LANGUAGE ${LANG_SIMPCHINESE}
    ${Else}
      StrCpy $LANGUAGE ${LANG_ENGLISH}
    ${EndIf}
  ${EndIf}
FunctionEnd
!macroend

; The Explorer verbs as the main window's "add" writes them for every line of
; its list: class, verb, what follows the program in the command, how
; Explorer starts the verb for a selection, and the verb's menu text (a
; LangString of Texts.nsh). The end-to-end test of the
; installer checks them against the window's keys in the registry.
!macro PICTURE_VERB_KEYS WHAT CLASS
  !insertmacro ${WHAT} "${CLASS}" "Vornik加密" '"%1" 0' "Player" VerbEncrypt
  !insertmacro ${WHAT} "${CLASS}" "Vornik解密" '"%1" 1' "Player" VerbDecrypt
  !insertmacro ${WHAT} "${CLASS}" "Vornik查看" '--view "%1"' "Single" VerbView
!macroend
!macro VERB_KEYS WHAT
  !insertmacro PICTURE_VERB_KEYS ${WHAT} "Bmpfile"
  !insertmacro PICTURE_VERB_KEYS ${WHAT} "Paint.Picture"
  !insertmacro PICTURE_VERB_KEYS ${WHAT} "SystemFileAssociations\.bmp"
  !insertmacro PICTURE_VERB_KEYS ${WHAT} "Jpgfile"
  !insertmacro PICTURE_VERB_KEYS ${WHAT} "jpegfile"
  !insertmacro PICTURE_VERB_KEYS ${WHAT} "SystemFileAssociations\.jpg"
  !insertmacro PICTURE_VERB_KEYS ${WHAT} "Pngfile"
  !insertmacro PICTURE_VERB_KEYS ${WHAT} "SystemFileAssociations\.png"
  !insertmacro ${WHAT} "Directory" "Vornik加密" '"%1" 0' "Player" VerbEncrypt
  !insertmacro ${WHAT} "Directory" "Vornik解密" '"%1" 1' "Player" VerbDecrypt
  !insertmacro ${WHAT} "Directory\Background" "Vornik加密" '"%V" 0' "Player" VerbEncrypt
  !insertmacro ${WHAT} "Directory\Background" "Vornik解密" '"%V" 1' "Player" VerbDecrypt
!macroend

; The Explorer verbs as the main window's "add" writes them for every
; picture type: class, verb, mode digit (0 encrypts). The end-to-end test
; of the installer checks them against the window's keys in the registry.
!macro VERB_KEYS WHAT
  !insertmacro ${WHAT} "Bmpfile" "Vornik加密" 0
  !insertmacro ${WHAT} "Bmpfile" "Vornik解密" 1
  !insertmacro ${WHAT} "Paint.Picture" "Vornik加密" 0
  !insertmacro ${WHAT} "Paint.Picture" "Vornik解密" 1
  !insertmacro ${WHAT} "Jpgfile" "Vornik加密" 0
  !insertmacro ${WHAT} "Jpgfile" "Vornik解密" 1
  !insertmacro ${WHAT} "jpegfile" "Vornik加密" 0
  !insertmacro ${WHAT} "jpegfile" "Vornik解密" 1
  !insertmacro ${WHAT} "Pngfile" "Vornik加密" 0
  !insertmacro ${WHAT} "Pngfile" "Vornik解密" 1
!macroend

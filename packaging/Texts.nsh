; Every text of our own that the setup program and the uninstaller show, in
; each language they speak (MUI's pages bring theirs). English in the words
; the program's English texts use for the same things.

LangString ModePageTitle ${LANG_SIMPCHINESE} "安装方式"
LangString ModePageTitle ${LANG_ENGLISH} "Installation Type"
LangString ModePageSubtitle ${LANG_SIMPCHINESE} "选择为谁安装 ${PRODUCT}。"
LangString ModePageSubtitle ${LANG_ENGLISH} "Choose who ${PRODUCT} is installed for."
LangString ModeAllUsers ${LANG_SIMPCHINESE} "为使用这台电脑的所有用户安装（需要管理员权限）"
LangString ModeAllUsers ${LANG_ENGLISH} "Install for all users of this computer (requires administrator rights)"
LangString ModeCurrentUser ${LANG_SIMPCHINESE} "仅为我安装（无需管理员权限）"
LangString ModeCurrentUser ${LANG_ENGLISH} "Install just for me (no administrator rights required)"
LangString ModeAllUsersNeedsAdministrator ${LANG_SIMPCHINESE} \
  "为所有用户安装需要管理员权限。请以管理员身份运行安装程序，或选择仅为我安装。"
LangString ModeAllUsersNeedsAdministrator ${LANG_ENGLISH} \
  "Installing for all users requires administrator rights. Run the setup program as administrator, or choose to install just for me."
LangString AllUsersNeedsAdministrator ${LANG_SIMPCHINESE} \
  "为所有用户安装或卸载需要管理员权限。请以管理员身份运行，或选择仅为当前用户安装。"
LangString AllUsersNeedsAdministrator ${LANG_ENGLISH} \
  "Installing or uninstalling for all users requires administrator rights. Run as administrator, or choose to install just for the current user."
LangString RunProgram ${LANG_SIMPCHINESE} "打开 ${PRODUCT}"
LangString RunProgram ${LANG_ENGLISH} "Open ${PRODUCT}"
; The verbs' menu texts, as the program's own "add" writes them
; (text/UserTextTable.h: VerbEncrypt, VerbDecrypt, VerbView); a text equal
; to the verb's key name is not written.
LangString VerbEncrypt ${LANG_SIMPCHINESE} "Vornik加密"
LangString VerbEncrypt ${LANG_ENGLISH} "Vornik Encrypt"
LangString VerbDecrypt ${LANG_SIMPCHINESE} "Vornik解密"
LangString VerbDecrypt ${LANG_ENGLISH} "Vornik Decrypt"
LangString VerbView ${LANG_SIMPCHINESE} "Vornik查看"
LangString VerbView ${LANG_ENGLISH} "Vornik View"

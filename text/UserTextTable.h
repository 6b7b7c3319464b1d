#pragma once
// Every text the user reads, keyed, in Chinese and in English side by side.
// "{1}", "{2}", ... stand for the arguments; both forms of a text take the
// same ones. A key without its row, or rows out of order, fails the build
// (the checks at the end).
#include <cstddef>
#include <cstdint>

enum class Text : uint16_t {
  // The reasons a file operation fails: our own words for the common ones.
  DiskFull,
  NoFreeInodes,
  QuotaExceeded,
  ReadOnlyDisk,
  FileSizeLimit,
  NotRegularFile,
  OtherRunChanging,
  ReadOnlyPictureWindows,
  ReadOnlyPictureNative,
  AccessDenied,
  FileNotFound,
  FolderNotFound,
  InUse,
  PartLocked,
  NameTooLong,
  BadName,
  OutOfMemory,
  TooManyOpenFiles,
  AlreadyExists,
  DeviceError,
  NotReady,
  NetworkUnreachable,
  IsFolder,
  NotFolder,
  TooManyLinks,
  DeviceBusy,
  NotSupported,
  OtherDisk,
  InvalidRequest,
  SystemError,
  // The file operations that failed, with the file and the reason.
  CannotOpenFile,
  CannotReadFile,
  CannotCreateFile,
  CannotWriteFile,
  CannotChangeFile,
  HardLinked,
  FileTooLargeToOpen,
  ChangedMeanwhile,
  TooLargeForMemory,
  CannotWriteRegistryValue,
  SystemFunctionMissing,
  WriteBlocked,
  WriteBlockedMessage,
  // The pictures: what is found before and during the work.
  FileMissing,
  UnsupportedFile,
  FolderNotPicture,
  PipeNotPicture,
  SocketNotPicture,
  DeviceNotPicture,
  SpecialNotPicture,
  NameNotUtf8,
  NameEndsInDot,
  FolderWithoutPictures,
  TooShortForType,
  LooksEncrypted,
  LooksPlain,
  ResultScrambled,
  PicturesLookEncrypted,
  PicturesLookPlain,
  PicturesResultScrambled,
  PicturesReadOnly,
  NotChanged,
  UnexpectedError,
  UnexpectedErrorDetail,
  PasswordCannotProtect,
  // The user guide.
  DocumentMissing,
  // Pictures brought to the main window.
  ChoosePicturesButton,
  DropPicturesHint,
  ChoosePicturesTitle,
  PictureFilesFilter,
  AllFilesFilter,
  NoPicturesBrought,
  TooManyPicturesChosen,
  MixedLooksQuestion,
  MixedLooksEncrypt,
  MixedLooksDecrypt,
  MixedLooksCancel,
  // The password.
  EnterPassword,
  ConfirmPassword,
  PasswordsDiffer,
  CommonPassword,
  ShortPassword,
  OneKindPassword,
  ForgottenPassword,
  // The password window's batch and folder window: captions, progress, questions, boxes.
  BatchEncryptPrefix,
  BatchDecryptPrefix,
  BatchFileCount,
  BatchInFolder,
  BatchListLine,
  BatchPicturesInSubFolders,
  BatchCancelling,
  BatchEncrypting,
  BatchDecrypting,
  BatchClose,
  OnePictureLooksEncrypted,
  OnePictureLooksPlain,
  LookNamedPictures,
  NameSeparator,
  NamesAndMore,
  LookAndSkips,
  FolderSkipEncrypted,
  FolderSkipsEncrypted,
  FolderSkipPlain,
  FolderSkipsPlain,
  NoticeCaption,
  AskEncryptAgain,
  AskDecryptPlain,
  AskWriteScrambled,
  ScrambledUndo,
  HowToUndo,
  SameForTheRest,
  AskPasswordOutsideCodePage,
  UnknownError,
  // A batch's outcome per file and its summary.
  OutcomeEncrypted,
  OutcomeDecrypted,
  OutcomeSkipped,
  OutcomeFailed,
  OutcomeCancelled,
  OutcomeNotDone,
  SummaryEncrypted,
  SummaryDecrypted,
  SummarySkipped,
  SummaryFailed,
  SummaryCancelled,
  SummaryNotDone,
  // The windows: the captions their descriptions hold, their messages, the verbs' menu texts.
  ProductName,
  MainVerbsGroup,
  MainPictureTypeColumn,
  MainAddVerbs,
  MainRemoveVerbs,
  MainCurrentUserOnly,
  MainAbout,
  MainGuide,
  MainClose,
  MainLanguageLabel,
  LanguageFollowWindows,
  LanguageChinese,
  LanguageEnglish,
  FolderVerbsLine,
  NeedAdministrator,
  NeedAdministratorOrCurrentUser,
  TypeNameSeparator,
  VerbsForCurrentUser,
  VerbsForAllUsers,
  VerbsAdded,
  VerbsAddedNothingTicked,
  VerbsWhere,
  PictureVerbsAdded,
  FolderVerbsAdded,
  VerbsJoin,
  VerbsRemoved,
  VerbsRemovedNothingTicked,
  VerbsRemovedNoneThere,
  VerbsRemainForAll,
  VerbEncrypt,
  VerbDecrypt,
  VerbView,
  AboutCaption,
  AboutDescription,
  AboutVersion,
  AboutHelpAndLicence,
  AboutGuideLabel,
  AboutGuideLink,
  AboutLicenceLabel,
  AboutLicenceLink,
  AboutOk,
  PassPasswordLabel,
  PassPasswordAgainLabel,
  PassShowPassword,
  PassSubFolders,
  PassGuideLink,
  PassOk,
  PassCancel,
  PassViewPanel,
  ViewWrongPassword,
  // vornik-cli.
  CliUsage,
  CliMoreHelp,
  CliCodePageMissing,
  CliNotAnsiCodePage,
  CliUnknownOption,
  CliFirstWordNotMode,
  CliModeMissing,
  CliFilesMissing,
  CliCodePageUnavailable,
  CliPasswordPrompt,
  CliPasswordAgainPrompt,
  CliPipedNotUtf8,
  CliPipedNotInCodePage,
  CliCodePageLosesCharacters,
  CliFileLine,
  CliPicturesInSubFolders,
  CliEncryptedLine,
  CliDecryptedLine,
  CliSkippedLine,
  CliCancelledLine,
  CliForceForSuspicion,
  CliRightPasswordForSuspicion,
  CliForcedEncrypt,
  CliForcedDecrypt,
  // The viewer and its album.
  ViewTooShort,
  ViewTooLarge,
  ViewUndecodable,
  ViewOtherPassword,
  ViewAskOtherPassword,
  ViewOtherPasswordPrompt,
  ViewFirstPicture,
  ViewLastPicture,
  ViewLockedNotice,
  ViewLockedTitle,
  ViewPlainMark,
  ViewAlbumTitle,
  ViewAlbumButton,
  ViewOtherPasswordCell,
  ViewPlainCell,
  ViewKeys,
  Count
};

struct UserTextForms {
  Text key;
  const char16_t* chinese;
  const char16_t* english;
};

inline constexpr UserTextForms kUserTexts[] = {
    {Text::DiskFull, u"磁盘空间不足", u"There is not enough space on the disk"},
    {Text::NoFreeInodes, u"磁盘上已无法再建文件（没有空闲的 inode）",
     u"No more files can be created on the disk (no free inodes)"},
    {Text::QuotaExceeded, u"超出了磁盘配额", u"The disk quota has been exceeded"},
    {Text::ReadOnlyDisk, u"磁盘是只读的", u"The disk is read-only"},
    {Text::FileSizeLimit, u"文件超出了本进程的文件大小限制", u"The file exceeds this process's file size limit"},
    {Text::NotRegularFile, u"这不是普通文件", u"This is not a regular file"},
    {Text::OtherRunChanging, u"本程序的另一次运行正在修改它", u"Another run of this program is changing it"},
    {Text::ReadOnlyPictureWindows, u"这张图片是只读的，请先在属性里取消“只读”",
     u"This picture is read-only; clear \"Read-only\" in its Properties first"},
    {Text::ReadOnlyPictureNative, u"这张图片是只读的（你没有写入它的权限），请先允许写入，例如 chmod u+w",
     u"This picture is read-only (you have no permission to write it); allow writing first, for example chmod u+w"},
    {Text::AccessDenied, u"没有访问它的权限", u"Access is denied"},
    {Text::FileNotFound, u"找不到这个文件", u"The file cannot be found"},
    {Text::FolderNotFound, u"找不到文件所在的文件夹", u"The folder of the file cannot be found"},
    {Text::InUse, u"另一个程序正在使用它", u"It is being used by another program"},
    {Text::PartLocked, u"另一个程序锁定了它的一部分", u"Another program has locked a portion of it"},
    {Text::NameTooLong, u"文件名或路径太长", u"The file name or path is too long"},
    {Text::BadName, u"文件名、文件夹名或卷标的写法不正确",
     u"The file name, folder name, or volume label syntax is incorrect"},
    {Text::OutOfMemory, u"内存不足", u"Not enough memory"},
    {Text::TooManyOpenFiles, u"打开的文件太多", u"Too many files are open"},
    {Text::AlreadyExists, u"同名的文件已经存在", u"A file with the same name already exists"},
    {Text::DeviceError, u"磁盘或设备读写出错", u"The disk or device could not be read or written"},
    {Text::NotReady, u"磁盘或设备没有就绪", u"The disk or device is not ready"},
    {Text::NetworkUnreachable, u"网络位置无法访问", u"The network location cannot be reached"},
    {Text::IsFolder, u"这是一个文件夹", u"This is a folder"},
    {Text::NotFolder, u"路径中的某一部分不是文件夹", u"A part of the path is not a folder"},
    {Text::TooManyLinks, u"符号链接层数太多", u"Too many levels of symbolic links"},
    {Text::DeviceBusy, u"文件或设备正忙", u"The file or device is busy"},
    {Text::NotSupported, u"这里不支持这个操作", u"This operation is not supported here"},
    {Text::OtherDisk, u"不能在两个磁盘之间直接替换文件", u"A file cannot be replaced directly across two disks"},
    {Text::InvalidRequest, u"系统拒绝了这个请求（参数无效）", u"The system refused the request (invalid parameter)"},
    {Text::SystemError, u"系统错误 {1}", u"System error {1}"},

    {Text::CannotOpenFile, u"无法打开文件“{1}”。{2}", u"Cannot open the file \"{1}\". {2}"},
    {Text::CannotReadFile, u"无法读取文件“{1}”。{2}", u"Cannot read the file \"{1}\". {2}"},
    {Text::CannotCreateFile, u"无法创建文件“{1}”。{2}", u"Cannot create the file \"{1}\". {2}"},
    {Text::CannotWriteFile, u"无法写入文件“{1}”。{2}", u"Cannot write the file \"{1}\". {2}"},
    {Text::CannotChangeFile, u"无法修改文件“{1}”。{2}", u"Cannot change the file \"{1}\". {2}"},
    {Text::HardLinked, u"无法修改文件“{1}”。它有 {2} 个名称（硬链接），替换会把它们拆开。文件未作改动",
     u"Cannot change the file \"{1}\". It has {2} names (hard links), which replacing it would split apart. "
     u"The file was not changed"},
    {Text::FileTooLargeToOpen, u"无法打开文件“{1}”。文件大于 {2} 字节",
     u"Cannot open the file \"{1}\". The file is larger than {2} bytes"},
    {Text::ChangedMeanwhile, u"无法替换文件“{1}”。读取期间另一个程序修改了它；文件保持为那个程序写入的内容",
     u"Cannot replace the file \"{1}\". Another program changed it while it was being read; "
     u"the file keeps what that program wrote"},
    {Text::TooLargeForMemory, u"文件“{1}”太大，无法在内存中打开。", u"The file \"{1}\" is too large to open in memory."},
    {Text::CannotWriteRegistryValue, u"无法写入注册表值“{1}”", u"Cannot write the registry value \"{1}\""},
    {Text::SystemFunctionMissing, u"系统缺少 {1} 中的 {2}", u"The system lacks {2} in {1}"},
    {Text::WriteBlocked,
     u"Windows 的“受控制文件夹的访问”（勒索软件防护）阻止了本程序写入这个文件夹，尽管文件夹的权限允许写入。"
     u"如果信任本程序，请打开“Windows 安全中心”>“病毒和威胁防护”>“勒索软件防护”>"
     u"“允许应用通过受控制文件夹访问”，添加 {1}，然后再试一次",
     u"Controlled folder access (ransomware protection) of Windows blocked this program from writing to this "
     u"folder, although the folder's permissions allow it. If you trust this program, open \"Windows "
     u"Security\" > \"Virus & threat protection\" > \"Ransomware protection\" > \"Allow an app through "
     u"Controlled folder access\", add {1}, and try again"},
    {Text::WriteBlockedMessage, u"无法修改文件“{1}”。{2}。文件未作改动",
     u"Cannot change the file \"{1}\". {2}. The file was not changed"},

    {Text::FileMissing, u"文件不存在", u"The file does not exist"},
    {Text::UnsupportedFile, u"不支持该文件", u"This file is not supported"},
    {Text::FolderNotPicture, u"这是一个文件夹，不是图片文件", u"This is a folder, not a picture file"},
    {Text::PipeNotPicture, u"这是一个管道（FIFO），不是图片文件", u"This is a pipe (FIFO), not a picture file"},
    {Text::SocketNotPicture, u"这是一个套接字，不是图片文件", u"This is a socket, not a picture file"},
    {Text::DeviceNotPicture, u"这是一个设备，不是图片文件", u"This is a device, not a picture file"},
    {Text::SpecialNotPicture, u"这是一个特殊文件（管道、套接字或设备），不是图片文件",
     u"This is a special file (a pipe, socket or device), not a picture file"},
    {Text::NameNotUtf8, u"文件名不是有效的 UTF-8；请重命名后再处理",
     u"The file name is not valid UTF-8; rename the file and try again"},
    {Text::NameEndsInDot, u"名称以点或空格结尾，Windows 会把它当作去掉这个点或空格的另一个名称；请重命名后再处理",
     u"The name ends in a dot or a space, which Windows takes as another name without it; rename it and try again"},
    {Text::FolderWithoutPictures, u"这个文件夹里没有图片", u"This folder contains no pictures"},
    {Text::TooShortForType, u"文件“{1}”太短，不是这种类型的图片，未作改动。",
     u"The file \"{1}\" is too short to be a picture of this type; it was not changed."},
    {Text::LooksEncrypted, u"这张图片似乎已经加密过", u"This picture seems to be encrypted already"},
    {Text::LooksPlain, u"这张图片似乎没有加密过", u"This picture does not seem to be encrypted"},
    {Text::ResultScrambled, u"解密结果不像正常的图片，密码可能不对",
     u"The decrypted picture does not look right; the password may be wrong"},
    {Text::PicturesLookEncrypted, u"{1} 张图片似乎已经加密过", u"{1} pictures seem to be encrypted already"},
    {Text::PicturesLookPlain, u"{1} 张图片似乎没有加密过", u"{1} pictures do not seem to be encrypted"},
    {Text::PicturesResultScrambled, u"{1} 张图片解密结果不像正常的图片，密码可能不对",
     u"{1} decrypted pictures do not look right; the password may be wrong"},
    {Text::PicturesReadOnly, u"{1} 张图片是只读的，不会被修改", u"{1} pictures are read-only and will not be changed"},
    {Text::NotChanged, u"{1}，未改动", u"{1}; not changed"},
    {Text::UnexpectedError, u"出现意外错误，未作改动", u"An unexpected error occurred; nothing was changed"},
    {Text::UnexpectedErrorDetail, u"出现意外错误，未作改动（{1}）",
     u"An unexpected error occurred; nothing was changed ({1})"},
    {Text::PasswordCannotProtect, u"这个密码无法保护这张图片，请换一个密码",
     u"This password cannot protect this picture; please choose another password"},
    // The user guide.
    {Text::DocumentMissing, u"找不到文件：{1}", u"The file cannot be found: {1}"},
    // Pictures brought to the main window.
    {Text::ChoosePicturesButton, u"选择图片(&P)…", u"Choose &pictures…"},
    {Text::DropPicturesHint, u"或者把图片、文件夹拖到这个窗口上", u"or drop pictures or folders here"},
    {Text::ChoosePicturesTitle, u"选择图片", u"Choose pictures"},
    {Text::PictureFilesFilter, u"图片", u"Pictures"},
    {Text::AllFilesFilter, u"所有文件", u"All files"},
    {Text::NoPicturesBrought, u"没有图片或文件夹：只能加密和解密 BMP、JPEG 和 PNG 图片",
     u"No pictures or folders: only BMP, JPEG and PNG pictures can be encrypted and decrypted"},
    {Text::TooManyPicturesChosen, u"选择的文件太多，请分几次选择", u"Too many files were chosen; please choose them in parts"},
    {Text::MixedLooksQuestion, u"{1} 张图片似乎已经加密过，{2} 张似乎没有加密过。\n要加密还是解密？",
     u"{1} pictures seem to be encrypted already and {2} do not.\nEncrypt or decrypt them?"},
    {Text::MixedLooksEncrypt, u"加密(&E)", u"&Encrypt"},
    {Text::MixedLooksDecrypt, u"解密(&D)", u"&Decrypt"},
    {Text::MixedLooksCancel, u"取消", u"Cancel"},

    {Text::EnterPassword, u"请输入密码", u"Please enter the password"},
    {Text::ConfirmPassword, u"请确认密码", u"Please confirm the password"},
    {Text::PasswordsDiffer, u"两次密码输入不一致，请修改", u"The two passwords do not match; please correct them"},
    {Text::CommonPassword, u"这是很常见的密码，容易被猜中", u"This is a very common password and easy to guess"},
    {Text::ShortPassword, u"密码较短，容易被猜中；建议至少 8 个字符",
     u"The password is short and easy to guess; use at least 8 characters"},
    {Text::OneKindPassword, u"密码只用了一种字符，容易被猜中；建议混用字母、数字和符号",
     u"The password uses only one kind of character and is easy to guess; mix letters, digits and symbols"},
    {Text::ForgottenPassword, u"忘记密码就无法恢复图片", u"If you forget the password, the pictures cannot be recovered"},

    // The password window's batch and folder window: captions, progress, questions, boxes.
    {Text::BatchEncryptPrefix, u"加密：", u"Encrypt: "},
    {Text::BatchDecryptPrefix, u"解密：", u"Decrypt: "},
    {Text::BatchFileCount, u"{1} 个文件", u"{1} files"},
    {Text::BatchInFolder, u"{1}（{2}）", u"{1} ({2})"},
    {Text::BatchListLine, u"{1}：{2}", u"{1}: {2}"},
    {Text::BatchPicturesInSubFolders, u"{1}；子文件夹里有 {2} 张：勾选“包括子文件夹”",
     u"{1}; its subfolders hold {2} pictures: tick \"Include subfolders\""},
    {Text::BatchCancelling, u"正在取消……", u"Cancelling..."},
    {Text::BatchEncrypting, u"正在加密（{1}/{2}）：{3}", u"Encrypting ({1}/{2}): {3}"},
    {Text::BatchDecrypting, u"正在解密（{1}/{2}）：{3}", u"Decrypting ({1}/{2}): {3}"},
    {Text::BatchClose, u"关闭(&C)", u"&Close"},
    {Text::OnePictureLooksEncrypted, u"1 张图片似乎已经加密过", u"1 picture seems to be encrypted already"},
    {Text::OnePictureLooksPlain, u"1 张图片似乎没有加密过", u"1 picture does not seem to be encrypted"},
    {Text::LookNamedPictures, u"{1}：{2}", u"{1}: {2}"},
    {Text::NameSeparator, u"、", u", "},
    {Text::NamesAndMore, u"{1} 等", u"{1} and others"},
    {Text::LookAndSkips, u"{1}；{2}", u"{1}; {2}"},
    {Text::FolderSkipEncrypted, u"1 张图片似乎已经加密过，将被跳过",
     u"1 picture seems to be encrypted already and will be skipped"},
    {Text::FolderSkipsEncrypted, u"{1} 张图片似乎已经加密过，将被跳过",
     u"{1} pictures seem to be encrypted already and will be skipped"},
    {Text::FolderSkipPlain, u"1 张图片似乎没有加密过，将被跳过",
     u"1 picture does not seem to be encrypted and will be skipped"},
    {Text::FolderSkipsPlain, u"{1} 张图片似乎没有加密过，将被跳过",
     u"{1} pictures do not seem to be encrypted and will be skipped"},
    {Text::NoticeCaption, u"提示", u"Notice"},
    {Text::AskEncryptAgain, u"{1}。\n再次加密后，要解密两次才能恢复。\n仍要加密吗？",
     u"{1}.\nEncrypted again, it must be decrypted twice to be recovered.\nEncrypt it anyway?"},
    {Text::AskDecryptPlain, u"{1}，解密会把它打乱。\n仍要解密吗？",
     u"{1}; decrypting would scramble it.\nDecrypt it anyway?"},
    {Text::AskWriteScrambled,
     u"密码多半不对：解密结果不像正常的图片。选“否”不写入，重新输入密码。\n仍要写入吗？",
     u"The password is most likely wrong: the decrypted picture does not look right. Choose \"No\" to write "
     u"nothing and enter the password again.\nWrite it anyway?"},
    {Text::ScrambledUndo,
     u"写入后，图片会变成用这个密码解密出的杂乱内容。\n"
     u"要撤销：用同一个密码再加密一次（提示“似乎已经加密过”时选“是”），图片就回到现在的样子"
     u"（BMP 总是如此，JPEG 和 PNG 除百万分之几的情形外也是如此），再用正确的密码解密。",
     u"Once written, the picture holds the jumbled content this password decrypts it to.\n"
     u"To undo it: encrypt it once more with the same password (choose \"Yes\" when it seems to be encrypted "
     u"already); the picture is then as it is now (always for BMP, and for JPEG and PNG except in a few cases "
     u"in a million). Then decrypt it with the right password."},
    {Text::HowToUndo, u"如何撤销", u"How to undo"},
    {Text::SameForTheRest, u"对其余文件同样处理(&R)", u"Do the same for the &remaining files"},
    {Text::AskPasswordOutsideCodePage,
     u"密码中有字符无法用本系统的代码页 {1} 表示。\n这些字符会变成“?”或相近的字符，别的密码也可能解开这张图片。\n"
     u"仍要使用这个密码吗？",
     u"Some characters of the password cannot be represented in this system's code page {1}.\nThey would "
     u"become \"?\" or look-alike characters, and other passwords might open this picture too.\n"
     u"Use this password anyway?"},
    {Text::UnknownError, u"未知错误", u"Unknown error"},

    {Text::OutcomeEncrypted, u"已加密", u"Encrypted"},
    {Text::OutcomeDecrypted, u"已解密", u"Decrypted"},
    {Text::OutcomeSkipped, u"已跳过（{1}）", u"Skipped ({1})"},
    {Text::OutcomeFailed, u"失败（{1}）", u"Failed ({1})"},
    {Text::OutcomeCancelled, u"已取消", u"Cancelled"},
    {Text::OutcomeNotDone, u"未处理", u"Not processed"},
    {Text::SummaryEncrypted, u"{1} 个文件已加密", u"Encrypted: {1}"},
    {Text::SummaryDecrypted, u"{1} 个文件已解密", u"Decrypted: {1}"},
    {Text::SummarySkipped, u"{1}，{2} 个已跳过", u"{1}, skipped: {2}"},
    {Text::SummaryFailed, u"{1}，{2} 个失败", u"{1}, failed: {2}"},
    {Text::SummaryCancelled, u"{1}，{2} 个已取消", u"{1}, cancelled: {2}"},
    {Text::SummaryNotDone, u"{1}，{2} 个未处理", u"{1}, not processed: {2}"},

    // The windows: the captions their descriptions hold, their messages, the verbs' menu texts.
    {Text::ProductName, u"Vornik精灵", u"Vornik精灵"},
    {Text::MainVerbsGroup, u"在这些图片类型和文件夹的右键菜单中加密、解密和查看",
     u"Encrypt, decrypt and view from the context menu of:"},
    {Text::MainPictureTypeColumn, u"图片类型", u"Picture type"},
    {Text::MainAddVerbs, u"添加右键菜单(&A)", u"&Add to menu"},
    {Text::MainRemoveVerbs, u"删除右键菜单(&D)", u"&Remove from menu"},
    {Text::MainCurrentUserOnly, u"仅为当前用户添加（无需管理员权限）(&U)",
     u"For the current &user only (no administrator rights)"},
    {Text::MainAbout, u"关于(&B)", u"A&bout"},
    {Text::MainGuide, u"使用说明(&H)", u"&Help"},
    {Text::MainClose, u"关闭(&C)", u"&Close"},
    {Text::MainLanguageLabel, u"语言(&L)：", u"&Language:"},
    {Text::LanguageFollowWindows, u"跟随 Windows", u"Same as Windows"},
    {Text::LanguageChinese, u"中文（简体）", u"Chinese (Simplified)"},
    {Text::LanguageEnglish, u"英文（English）", u"English"},
    {Text::FolderVerbsLine, u"文件夹", u"Folders"},
    {Text::NeedAdministrator, u"执行该操作，请以管理员身份运行程序", u"To do this, run the program as administrator"},
    {Text::NeedAdministratorOrCurrentUser,
     u"执行该操作，请以管理员身份运行程序，或勾选“仅为当前用户添加（无需管理员权限）”后再添加",
     u"To do this, run the program as administrator, or tick \"For the current user only (no administrator "
     u"rights)\" and add again"},
    {Text::TypeNameSeparator, u"、", u", "},
    {Text::VerbsForCurrentUser, u"（仅当前用户）", u" (current user only)"},
    {Text::VerbsForAllUsers, u"（所有用户）", u" (all users)"},
    {Text::VerbsAdded, u"已设置文件关联：{1}{2}{3}", u"Added to the context menu: {1}{2}{3}"},
    {Text::VerbsAddedNothingTicked, u"已设置文件关联：没有勾选任何图片类型，未作改动",
     u"No picture type is ticked; nothing was changed"},
    {Text::VerbsWhere, u"。{1}（Windows 11 中在“显示更多选项”里）",
     u". {1} (in Windows 11, under \"Show more options\")"},
    {Text::PictureVerbsAdded, u"图片的右键菜单里有“{1}”“{2}”“{3}”",
     u"The context menu of pictures has \"{1}\", \"{2}\" and \"{3}\""},
    {Text::FolderVerbsAdded, u"文件夹的右键菜单里有“{1}”“{2}”",
     u"The context menu of folders has \"{1}\" and \"{2}\""},
    {Text::VerbsJoin, u"{1}；{2}", u"{1}. {2}"},
    {Text::VerbsRemoved, u"已删除文件关联：{1}{2}", u"Removed from the context menu: {1}{2}"},
    {Text::VerbsRemovedNothingTicked, u"已删除文件关联：没有勾选任何图片类型，未作改动",
     u"No picture type is ticked; nothing was changed"},
    {Text::VerbsRemovedNoneThere, u"已删除文件关联：勾选的图片类型没有本程序的右键菜单，未作改动",
     u"The ticked picture types have no context menu entries of this program; nothing was changed"},
    {Text::VerbsRemainForAll, u"{1}；为所有用户添加的 {2} 右键菜单仍然保留",
     u"{1}; the context menu entries of {2} added for all users remain"},
    {Text::VerbEncrypt, u"Vornik加密", u"Vornik Encrypt"},
    {Text::VerbDecrypt, u"Vornik解密", u"Vornik Decrypt"},
    {Text::VerbView, u"Vornik查看", u"Vornik View"},
    {Text::AboutCaption, u"关于 Vornik精灵", u"About Vornik精灵"},
    {Text::AboutDescription, u"用密码就地加密和解密 BMP、JPEG 与 PNG 图片。",
     u"Encrypts and decrypts BMP, JPEG and PNG pictures with a password."},
    {Text::AboutVersion, u"版本 {1}。{2}", u"Version {1}. {2}"},
    {Text::AboutHelpAndLicence, u"帮助与许可", u"Help and license"},
    {Text::AboutGuideLabel, u"说明：", u"Guide:"},
    {Text::AboutGuideLink, u"使用说明（UserGuide.txt，F1）", u"User's guide (F1)"},
    {Text::AboutLicenceLabel, u"许可：", u"License:"},
    {Text::AboutLicenceLink, u"MIT 许可证（LICENSE.txt）", u"MIT License (LICENSE.txt)"},
    {Text::AboutOk, u"确定", u"OK"},
    {Text::PassPasswordLabel, u"密码：", u"Password:"},
    {Text::PassPasswordAgainLabel, u"再次输入密码：", u"Enter the password again:"},
    {Text::PassShowPassword, u"显示密码(&S)", u"&Show password"},
    {Text::PassSubFolders, u"包括子文件夹(&F)", u"Include sub&folders"},
    {Text::PassGuideLink, u"使用说明(F1)", u"User's guide (F1)"},
    {Text::PassOk, u"确定(&O)", u"OK"},
    {Text::PassCancel, u"取消(&C)", u"Cancel"},
    {Text::PassViewPanel, u"查看：{1}", u"View: {1}"},
    {Text::ViewWrongPassword, u"密码似乎不对", u"The password seems to be wrong"},

    {Text::CliUsage,
     u"用法：vornik-cli encrypt|decrypt [--codepage N] [--force] [--quiet] [-r] 文件或文件夹...\n"
     u"      vornik-cli --version | --help（或 -h、/?）\n"
     u"就地加密（encrypt）或解密（decrypt）BMP、JPEG（.jpg）和 PNG 图片的内容，\n"
     u"文件的名称、长度和类型不变。\n"
     u"标准输入不是终端时，从中读取密码；否则不回显地询问两次，不一致时重新询问，\n"
     u"最多三次。同一个文件指定多次只处理一次。在 Windows 上，文件名最后一部分\n"
     u"中的 * 和 ? 由本程序展开。文件夹代表其中的 BMP、JPEG 和 PNG 图片；其中看起来\n"
     u"已经加密（加密时）或没有加密（解密时）的图片跳过，不算失败。\n"
     u"  --codepage N  用 Windows 代码页 N（简体中文为 936）而不是系统的 ANSI 代码页\n"
     u"                转换密码：874、932、936、949、950、1250 至 1258 或 65001（UTF-8）\n"
     u"  --force       在本会拒绝的地方继续：代码页无法完整表示的密码，看起来已经加密\n"
     u"                （加密时）、没有加密或解密结果不对（解密时）的图片；不加此项时，\n"
     u"                这样的文件保持不变，计为失败\n"
     u"  --quiet       只报告失败的文件，不显示进度和汇总\n"
     u"  -r, --recursive  也处理文件夹的子文件夹中的图片（不进入链接的文件夹）\n"
     u"  --version     显示版本\n"
     u"退出码：\n"
     u"  0  所有文件都已处理或跳过\n"
     u"  1  有文件失败（其余文件照常处理），或运行被取消（Ctrl-C 等）：正在处理的\n"
     u"     文件保持原样，之后的文件不处理\n"
     u"  2  用法或密码有误，没有处理任何文件",
     u"Usage: vornik-cli encrypt|decrypt [--codepage N] [--force] [--quiet] [-r] FILE|FOLDER...\n"
     u"       vornik-cli --version | --help (or -h, /?)\n"
     u"Encrypts (encrypt) or decrypts (decrypt) the contents of BMP, JPEG (.jpg) and PNG\n"
     u"pictures in place; the file's name, length and type stay the same.\n"
     u"When standard input is not a terminal, the password is read from it; otherwise it\n"
     u"is asked for twice without echo, and again when the two differ, up to three times.\n"
     u"A file named more than once is processed once. On Windows, this program expands\n"
     u"* and ? in the last part of a file name. A folder stands for its BMP, JPEG and PNG\n"
     u"pictures; those that already look encrypted (when encrypting) or not encrypted\n"
     u"(when decrypting) are skipped, which is no failure.\n"
     u"  --codepage N  convert the password with Windows code page N (936 for Simplified\n"
     u"                Chinese) instead of the system's ANSI code page: 874, 932, 936,\n"
     u"                949, 950, 1250 to 1258 or 65001 (UTF-8)\n"
     u"  --force       go on where the program would refuse: a password the code page\n"
     u"                cannot fully represent, pictures that already look encrypted (when\n"
     u"                encrypting), not encrypted or wrongly decrypted (when decrypting);\n"
     u"                without it such files stay unchanged and count as failed\n"
     u"  --quiet       report only the files that failed; no progress, no summary\n"
     u"  -r, --recursive  also process the pictures in a folder's subfolders (linked\n"
     u"                folders are not entered)\n"
     u"  --version     show the version\n"
     u"Exit codes:\n"
     u"  0  every file was processed or skipped\n"
     u"  1  a file failed (the others were processed as usual), or the run was cancelled\n"
     u"     (Ctrl-C and the like): the file in progress stays as it was, the files after\n"
     u"     it are not processed\n"
     u"  2  wrong usage or password; no file was processed"},
    {Text::CliMoreHelp, u"详见 vornik-cli --help", u"For more information, see vornik-cli --help"},
    {Text::CliCodePageMissing, u"--codepage 后面需要代码页编号", u"--codepage needs a code page number after it"},
    {Text::CliNotAnsiCodePage, u"不是 ANSI 代码页：{1}", u"Not an ANSI code page: {1}"},
    {Text::CliUnknownOption, u"未知选项：{1}", u"Unknown option: {1}"},
    {Text::CliFirstWordNotMode, u"第一个词应为 encrypt 或 decrypt，而不是：{1}",
     u"The first word must be encrypt or decrypt, not: {1}"},
    {Text::CliModeMissing, u"请指定 encrypt 或 decrypt", u"Please give encrypt or decrypt"},
    {Text::CliFilesMissing, u"请至少指定一个图片文件", u"Please give at least one picture file"},
    {Text::CliCodePageUnavailable, u"代码页 {1} 在这里不可用", u"Code page {1} is not available here"},
    {Text::CliPasswordPrompt, u"密码：", u"Password: "},
    {Text::CliPasswordAgainPrompt, u"再次输入密码：", u"Enter the password again: "},
    {Text::CliPipedNotUtf8, u"从标准输入读到的密码不是有效的 UTF-8",
     u"The password read from standard input is not valid UTF-8"},
    {Text::CliPipedNotInCodePage,
     u"从标准输入读到的密码不是代码页 {1}（控制台的输入代码页；没有控制台时为 ANSI 代码页）中的有效文本；"
     u"请用该代码页给出，或在字节顺序标记后用 UTF-8 给出",
     u"The password read from standard input is not valid text in code page {1} (the console's input "
     u"code page; the ANSI code page when there is no console); give it in that code page, or in UTF-8 "
     u"after a byte order mark"},
    {Text::CliCodePageLosesCharacters,
     u"代码页 {1} 无法表示密码中的每个字符：它们会变成“?”或形近的字符，别的密码也会得到同一个密钥。"
     u"请换一个密码，或加 --force 仍用这个密码",
     u"Code page {1} cannot represent every character of the password: they would become \"?\" or "
     u"look-alike characters, and other passwords would give the same key. Choose another password, "
     u"or add --force to use this one anyway"},
    {Text::CliFileLine, u"{1}: {2}", u"{1}: {2}"},
    {Text::CliPicturesInSubFolders, u"{1}；子文件夹里有 {2} 张图片，加 -r 一起处理",
     u"{1}; its subfolders hold {2} pictures: add -r to include them"},
    {Text::CliEncryptedLine, u"已加密：{1}", u"Encrypted: {1}"},
    {Text::CliDecryptedLine, u"已解密：{1}", u"Decrypted: {1}"},
    {Text::CliSkippedLine, u"已跳过：{1}（{2}）", u"Skipped: {1} ({2})"},
    {Text::CliCancelledLine, u"已取消：{1}", u"Cancelled: {1}"},
    {Text::CliForceForSuspicion, u"{1}（--force 可强制写入）", u"{1} (--force writes it anyway)"},
    {Text::CliRightPasswordForSuspicion, u"{1}；请用正确的密码再试", u"{1}; try again with the right password"},
    {Text::CliForcedEncrypt, u"{1}；因 --force，仍会加密", u"{1}; because of --force, it will be encrypted anyway"},
    {Text::CliForcedDecrypt, u"{1}；因 --force，仍会解密", u"{1}; because of --force, it will be decrypted anyway"},
    // The viewer and its album.
    {Text::ViewTooShort, u"文件“{1}”太短，不是这种类型的图片。", u"The file \"{1}\" is too short to be a picture of this type."},
    {Text::ViewTooLarge, u"图片太大，内存不足，无法显示。", u"The picture is too large to show in the memory available."},
    {Text::ViewUndecodable, u"无法显示这张图片：图片已损坏，或者不是 BMP、JPEG、PNG 图片。",
     u"Cannot show this picture: it is damaged, or it is not a BMP, JPEG or PNG picture."},
    {Text::ViewOtherPassword, u"这张图片的密码不同", u"This picture has another password"},
    {Text::ViewAskOtherPassword, u"这张图片的密码不同。按 Enter 输入它的密码",
     u"This picture has another password. Press Enter to type its password"},
    {Text::ViewOtherPasswordPrompt, u"这张图片的密码：", u"This picture's password:"},
    {Text::ViewFirstPicture, u"已经是第一张", u"This is the first picture"},
    {Text::ViewLastPicture, u"已经是最后一张", u"This is the last picture"},
    {Text::ViewLockedNotice, u"已锁定。输入密码，回到这张图片：", u"Locked. Enter the password to return to this picture:"},
    {Text::ViewLockedTitle, u"已锁定 - Vornik精灵", u"Locked - Vornik精灵"},
    {Text::ViewPlainMark, u"（未加密）", u" (not encrypted)"},
    {Text::ViewAlbumTitle, u"相册 - {1}", u"Album - {1}"},
    {Text::ViewAlbumButton, u"相册 (G)", u"Album (G)"},
    {Text::ViewOtherPasswordCell, u"密码不同", u"Other password"},
    {Text::ViewPlainCell, u"未加密", u"Not encrypted"},
    {Text::ViewKeys,
     u"← →\t上一张 / 下一张（或 Page Up / Down）\r\n"
     u"Home / End\t第一张 / 最后一张\r\n"
     u"滚轮、+ / -\t放大 / 缩小\r\n"
     u"0 / 1\t适合窗口 / 实际大小（100%）\r\n"
     u"双击\t在适合窗口与 100% 之间切换\r\n"
     u"拖动\t移动放大的图片\r\n"
     u"R / Shift+R\t向右 / 向左旋转（不修改文件）\r\n"
     u"G\t相册：方向键选择，Enter 打开\r\n"
     u"Enter\t输入“密码不同”的图片的密码\r\n"
     u"F11\t全屏；Esc 先退出全屏\r\n"
     u"? / H\t显示或隐藏这份说明\r\n"
     u"F1\t使用说明\r\n"
     u"Esc\t关闭",
     u"← →\tPrevious / next (or Page Up / Down)\r\n"
     u"Home / End\tFirst / last picture\r\n"
     u"Wheel, + / -\tZoom in / out\r\n"
     u"0 / 1\tFit to window / actual size (100%)\r\n"
     u"Double-click\tSwitch between fit to window and 100%\r\n"
     u"Drag\tMove the enlarged picture\r\n"
     u"R / Shift+R\tRotate right / left (not saved)\r\n"
     u"G\tAlbum: arrow keys choose, Enter opens\r\n"
     u"Enter\tUnlock a picture of another password\r\n"
     u"F11\tFull screen; Esc leaves full screen first\r\n"
     u"? / H\tShow or hide this list\r\n"
     u"F1\tUser guide\r\n"
     u"Esc\tClose"},
};

// The checks. A form's placeholders: a bit per argument number, or -1 when
// a brace is not part of a placeholder "{1}" to "{9}".
constexpr int32_t PlaceholderMask(const char16_t* form) {
  int32_t mask = 0;
  for (size_t i = 0; form[i] != 0; ++i) {
    if (form[i] == u'{') {
      const char16_t digit = form[i + 1];
      if (digit < u'1' || digit > u'9' || form[i + 2] != u'}') return -1;
      mask |= 1 << (digit - u'0');
      i += 2;
    } else if (form[i] == u'}') {
      return -1;
    }
  }
  return mask;
}

// The number of arguments a text takes: its placeholders are {1} to {n}.
constexpr size_t ArgumentCount(Text key) {
  const int32_t mask = PlaceholderMask(kUserTexts[static_cast<size_t>(key)].chinese);
  size_t count = 0;
  while (mask >= 0 && (mask & (1 << (count + 1))) != 0) ++count;
  return count;
}

// True when the row is in its place, both forms are there, and they take
// the same arguments, numbered from 1 without a gap.
constexpr bool RowIsSound(size_t index) {
  const UserTextForms& row = kUserTexts[index];
  if (static_cast<size_t>(row.key) != index) return false;
  if (row.chinese == nullptr || row.english == nullptr || row.chinese[0] == 0 || row.english[0] == 0) return false;
  const int32_t mask = PlaceholderMask(row.chinese);
  if (mask < 0 || mask != PlaceholderMask(row.english)) return false;
  return mask == ((1 << (ArgumentCount(row.key) + 1)) - 2);
}

// The first row that is not sound, or the row count when all are.
constexpr size_t FirstUnsoundRow() {
  for (size_t i = 0; i < sizeof(kUserTexts) / sizeof(kUserTexts[0]); ++i) {
    if (!RowIsSound(i)) return i;
  }
  return sizeof(kUserTexts) / sizeof(kUserTexts[0]);
}

static_assert(sizeof(kUserTexts) / sizeof(kUserTexts[0]) == static_cast<size_t>(Text::Count),
              "every key needs its row in kUserTexts");
static_assert(FirstUnsoundRow() == static_cast<size_t>(Text::Count),
              "a row of kUserTexts is out of order, empty, or its forms take different arguments");

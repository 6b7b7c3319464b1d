#pragma once
// The program's two kinds of message box.
#include <string>

// Error icon, one OK button and no caption of its own: the system shows its
// default title.
void ShowErrorBox(const std::u16string& text);
// Information icon, one OK button, captioned Text::NoticeCaption.
void ShowNoticeBox(const std::u16string& text);

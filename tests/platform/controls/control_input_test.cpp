// Clicks, keys and exceptions go through the real windows and the same
// dispatching as the program's message loop.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/controls/Button.h"
#include "platform/controls/GroupBox.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Panel.h"
#include "platform/runtime/Exceptions.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "tests/platform/controls/GuardedHeap.h"

namespace {

class ControlInputTest : public ControlsTest {
 protected:
  ControlInputTest() {
    form_ = NewForm();
    group_ = Add<TGroupBox>(form_, form_, 8, 8, 200, 120);
  }
  // A button on the form itself or inside the group box.
  TButton* AddButton(bool inGroup, int top) {
    return Add<TButton>(form_, inGroup ? static_cast<TWinControl*>(group_) : form_, 8, top, 80,
                        25);
  }
  static void Counting(TButton* button, int& clicks) {
    button->OnClick = [button, &clicks](TComponent* sender) {
      EXPECT_EQ(sender, button);
      ++clicks;
    };
  }
  void Click(TButton* button) {
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    Pump();
  }
  void PressKey(WORD key) {
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr);
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
    Pump();
  }

  TForm* form_;
  TGroupBox* group_;
};

TEST_F(ControlInputTest, OneClickFiresTheHandlerOnceOnTheFormAndInsideAGroupBox) {
  TButton* onForm = AddButton(false, 140);
  TButton* inGroup = AddButton(true, 20);
  int formClicks = 0, groupClicks = 0;
  Counting(onForm, formClicks);
  Counting(inGroup, groupClicks);
  form_->Show();

  Click(onForm);
  EXPECT_EQ(formClicks, 1);
  EXPECT_EQ(groupClicks, 0);
  Click(inGroup);
  EXPECT_EQ(formClicks, 1);
  EXPECT_EQ(groupClicks, 1);
}

TEST_F(ControlInputTest, AnExceptionInAHandlerReachesTheApplication) {
  struct Case {
    bool inGroup;
    std::function<void()> raise;
    std::u16string message;
  };
  const Case cases[] = {
      {false, [] { throw Exception(u"保存失败"); }, u"保存失败"},
      {true, [] { throw std::runtime_error("disk gone"); }, u"disk gone"},
  };
  std::vector<std::u16string> seen;
  application_.OnException = [&](std::exception_ptr error) {
    seen.push_back(ExceptionMessage(error));
  };
  std::vector<TButton*> buttons;
  for (const Case& c : cases) {
    TButton* button = AddButton(c.inGroup, 20 + 30 * static_cast<int>(buttons.size()));
    button->OnClick = [&c](TComponent*) { c.raise(); };
    buttons.push_back(button);
  }
  form_->Show();

  for (size_t i = 0; i < buttons.size(); ++i) {
    seen.clear();
    // Were it to leave the window procedure, the exception would unwind
    // through the system's code to here.
    EXPECT_NO_THROW(Click(buttons[i]));
    EXPECT_EQ(seen, std::vector<std::u16string>{cases[i].message}) << "case " << i;
  }
}

TEST_F(ControlInputTest, EnterAndEscapeReachTheDefaultAndCancelButtons) {
  // Buttons inside a group box are out of the dialog manager's sight; a
  // button given its role before it is placed registers once it is.
  struct Layout {
    bool defaultInGroup;
    bool cancelInGroup;
    bool rolesBeforePlacing;
  };
  for (const Layout layout : {Layout{false, false, false}, Layout{true, false, false},
                              Layout{false, true, false}, Layout{true, true, true}}) {
    SCOPED_TRACE(testing::Message() << "default in group " << layout.defaultInGroup
                                    << ", cancel in group " << layout.cancelInGroup
                                    << ", roles before placing " << layout.rolesBeforePlacing);
    delete form_;
    form_ = NewForm();
    group_ = Add<TGroupBox>(form_, form_, 8, 8, 200, 120);
    auto* edit = Add<TLabeledEdit>(form_, form_, 220, 30, 90, 21);
    auto* ok = new TButton(form_);
    auto* cancel = new TButton(form_);
    if (layout.rolesBeforePlacing) {
      ok->SetDefault(true);
      cancel->SetCancel(true);
    }
    ok->SetParent(layout.defaultInGroup ? static_cast<TWinControl*>(group_) : form_);
    cancel->SetParent(layout.cancelInGroup ? static_cast<TWinControl*>(group_) : form_);
    ok->SetBounds(8, 20, 80, 25);
    cancel->SetBounds(8, 60, 80, 25);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    AddButton(true, 90);  // a third button, neither default nor cancel
    int okClicks = 0, cancelClicks = 0;
    Counting(ok, okClicks);
    Counting(cancel, cancelClicks);
    form_->Show();
    SetFocus(edit->Handle());

    PressKey(VK_RETURN);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(cancelClicks, 0);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(cancelClicks, 1);
    // Enter as Windows' dialog manager reports it for a button it does not
    // find among the form's direct children: the id and no window.
    SendMessageW(form_->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ok->Handle()), BN_CLICKED), 0);
    EXPECT_EQ(okClicks, 2);
    EXPECT_EQ(cancelClicks, 1);
  }
}

// What a window shows about a password follows the entry as it is typed.
TEST_F(ControlInputTest, EachChangeOfAnEntrysTextFiresOnChangeOnce) {
  auto* edit = Add<TLabeledEdit>(form_, form_, 220, 30, 90, 21);
  std::vector<std::u16string> seen;
  edit->OnChange = [&](TComponent* sender) {
    EXPECT_EQ(sender, edit);
    seen.push_back(edit->Text());
  };
  form_->Show();
  SetFocus(edit->Handle());
  PostMessageW(edit->Handle(), WM_CHAR, u'a', 1);
  PostMessageW(edit->Handle(), WM_CHAR, u'b', 1);
  Pump();
  edit->SetText(u"密码");
  Pump();
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"a", u"ab", u"密码"}));
}

// The password window's path line: the mode word, the start of the path and
// the file name with its extension stay in view, measured in the panel's font.
TEST_F(ControlInputTest, APathCaptionKeepsItsStartAndFileNameWhereItDoesNotFit) {
  auto* panel = Add<TPanel>(form_, form_, 8, 140, 240, 30);
  form_->Show();
  std::u16string path = u"C:\\照片";
  for (int i = 0; i < 40; ++i) path += u"\\很长的文件夹";
  path += u"\\IMG_0001.JPG";
  panel->SetPathCaption(u"加密：", path);
  EXPECT_EQ(panel->Caption(), u"加密：" + path) << "the caption itself stays whole";
  const std::u16string shown = panel->ShownText();
  EXPECT_EQ(shown.rfind(u"加密：C:\\照", 0), 0u);
  ASSERT_GT(shown.size(), 14u);
  EXPECT_EQ(shown.substr(shown.size() - 14), u"…\\IMG_0001.JPG");
  EXPECT_LT(shown.size(), 40u);
  // A short path shows whole; another caption is drawn as it is.
  panel->SetPathCaption(u"解密：", u"C:\\a.png");
  EXPECT_EQ(panel->ShownText(), u"解密：C:\\a.png");
  panel->SetCaption(u"加密：3 个文件");
  EXPECT_EQ(panel->ShownText(), u"加密：3 个文件");
}

TEST_F(ControlInputTest, ButtonsThatLeaveTakeTheirRolesWithThem) {
  const int before = guarded_heap::FreedBlockUses();
  {
    guarded_heap::Scope scope;
    TButton* ok = AddButton(true, 20);
    TButton* cancel = AddButton(true, 60);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    int okClicks = 0, cancelClicks = 0;
    Counting(ok, okClicks);
    Counting(cancel, cancelClicks);
    auto* edit = Add<TLabeledEdit>(form_, form_, 220, 30, 90, 21);
    // The group box moves to another form before any window exists.
    TForm* other = NewForm();
    auto* otherEdit = Add<TLabeledEdit>(other, other, 220, 30, 90, 21);
    group_->SetParent(other);
    other->Show();
    SetFocus(otherEdit->Handle());
    PressKey(VK_RETURN);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(cancelClicks, 1);

    form_->Show();
    SetFocus(edit->Handle());
    PressKey(VK_RETURN);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(cancelClicks, 1);

    // A deleted button and a role given up answer no more.
    delete ok;
    cancel->SetCancel(false);
    SetFocus(otherEdit->Handle());
    PressKey(VK_RETURN);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(cancelClicks, 1);
    delete other;
    delete form_;
    form_ = nullptr;
  }
  EXPECT_EQ(guarded_heap::FreedBlockUses(), before);
}

}  // namespace

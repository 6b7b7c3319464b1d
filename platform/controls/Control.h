#pragma once
// Controls: components with a window. Positions and font sizes are kept as
// the description gives them, at 96 DPI, and scaled to the monitor's DPI
// whenever a window is made or moved. Windows are made lazily, when the form
// is first shown, from the properties read until then.
//
// The owner deletes a control; the parent only lists it. Deleting a container
// therefore runs in this order:
//   1. ~TWinControl destroys the window (the system destroys the children's
//      windows with it) and detaches every child while the list still exists;
//   2. ~TControl leaves its own parent, which is still whole;
//   3. ~TComponent deletes the owned components, last created first.
// No control ever points at a parent that is being or has been destroyed.
#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/components/Component.h"
#include "platform/controls/Graphics.h"
#include "platform/runtime/WideText.h"

class TWinControl;

enum class TCursor { Default, HandPoint };

// The buttons that Enter and Escape press in a form.
enum class TDialogRole { Default, Cancel };

// No exception may unwind through the system's code, so one thrown while a
// control handles a message stops at the window procedure and goes here. The
// application installs its handler; with none installed the program ends, as
// with any exception nobody handles.
using TExceptionHandler = std::function<void(std::exception_ptr)>;
void SetControlExceptionHandler(TExceptionHandler handler);

class TControl : public TComponent {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  HWND Handle() const { return handle_; }
  bool HandleAllocated() const { return handle_ != nullptr; }

  const std::u16string& Caption() const { return caption_; }
  void SetCaption(const std::u16string& caption);
  const std::u16string& Hint() const { return hint_; }
  virtual void SetHint(const std::u16string& hint);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const TFont& Font() const;
  void SetFontColor(TColor color);
  TColor Color() const;
  void SetColor(TColor color);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);

  TNotifyEvent OnClick;
  virtual void Click();

  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;
  void SetParentComponent(TComponent* parent) override;

  // Makes the control's window (and its children's) if it has none yet.
  virtual void CreateHandle();
  void DestroyHandle();
  // The DPI that the control's window is laid out for: its parent's; the
  // form at the top knows its monitor's.
  virtual int Dpi() const;
  int Scale(int value) const;
  // Re-applies position and font after the DPI changed.
  virtual void UpdateForDpi();

  // Messages reflected from the parent window to the control they concern.
  virtual bool HandleCommand(WORD code);
  virtual bool HandleNotify(NMHDR* header, LRESULT& result);
  virtual bool HandleControlColor(HDC dc, HBRUSH& brush);

 protected:
  struct CreateParams {
    const wchar_t* className = L"STATIC";
    DWORD style = 0;
    DWORD exStyle = 0;
  };
  virtual void FillCreateParams(CreateParams& params);
  // Called once the window exists, to send it what the creation could not say.
  virtual void AfterCreateHandle() {}
  // Registers this control's dialog roles, and for a container those of the
  // controls inside it, through a parent, or takes them back.
  virtual void AnnounceDialogRoles(TWinControl* /*parent*/, bool /*on*/) {}
  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Binds a new window to this control: subclass, properties, font.
  void AttachHandle(HWND hwnd);
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The window's position in its parent's client area, scaled.
  RECT ScaledBounds() const;
  HFONT FontHandle();
  HWND ParentHandle() const;
  TCursor cursor_ = TCursor::Default;
  bool parentFont_ = true;
  bool parentColor_ = true;
  int tabOrder_ = -1;
  bool tabStop_ = false;

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data);
  void ReleaseWindow();

  TWinControl* parent_ = nullptr;
  HWND handle_ = nullptr;
  HFONT font_handle_ = nullptr;
  int font_dpi_ = 0;
  ATOM name_atom_ = 0;
  std::u16string caption_;
  std::u16string hint_;
  bool visible_ = true;
  bool enabled_ = true;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TFont font_;
  TColor color_ = clBtnFace;

  friend class TWinControl;
};

// A control that contains other controls.
class TWinControl : public TControl {
 public:
  VORNIK_COMPONENT_CLASS()
  using TControl::TControl;
  ~TWinControl() override;

  const std::vector<TControl*>& Controls() const { return controls_; }
  void CreateHandle() override;
  void UpdateForDpi() override;
  // Where a button that answers Enter or Escape registers, or takes its role
  // back (a role another button holds meanwhile stays). A container passes
  // this on to its parent; the form keeps it.
  virtual void SetDialogButton(TDialogRole role, TControl* button, bool on);

 protected:
  void AnnounceDialogRoles(TWinControl* parent, bool on) override;
  void CreateChildHandles();
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Paints the background of child controls that draw transparently.
  bool ChildControlColor(HWND child, HDC dc, HBRUSH& brush);

 private:
  std::vector<TControl*> controls_;
  friend class TControl;
};

COLORREF ColorRef(TColor color);
// A brush of the colour, kept for the life of the process.
HBRUSH SolidBrush(TColor color);

// The object behind a window of ours, or null.
TControl* FindControl(HWND hwnd);

#pragma once
// An application with its window classes, and forms built in code, shown on
// the test session's display.
#include <gtest/gtest.h>

#include "platform/controls/Application.h"
#include "platform/controls/Form.h"

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() { application_.Initialize(); }

  // A control of class T with a parent, placed at 96 DPI.
  template <class T>
  static T* Add(TComponent* owner, TWinControl* parent, int left, int top, int width,
                int height) {
    T* control = new T(owner);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
  }

  TForm* NewForm() { return Add<TForm>(&application_, nullptr, 0, 0, 320, 200); }

  // Dispatches whatever is queued, the way the program's loop does.
  void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) application_.DispatchOne(message);
  }

  TApplication application_;
};

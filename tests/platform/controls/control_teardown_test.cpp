// Deleting controls: no freed memory is touched and no control is left
// pointing at a parent that is gone.
#include "platform/controls/Button.h"
#include "platform/controls/GroupBox.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabeledEdit.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "tests/platform/controls/GuardedHeap.h"

namespace {

TEST(GuardedHeapTest, CountsAReadOfAFreedBlock) {
  const int before = guarded_heap::FreedBlockUses();
  int seen = -1;
  {
    guarded_heap::Scope scope;
    int* volatile block = new int(7);
    delete block;
    seen = *block;
  }
  EXPECT_EQ(guarded_heap::FreedBlockUses(), before + 1);
  EXPECT_EQ(seen, 0);  // the page came back zero-filled
}

using ControlTeardownTest = ControlsTest;

TEST_F(ControlTeardownTest, DeletingAFormWithNestedChildrenTouchesNoFreedMemory) {
  const int before = guarded_heap::FreedBlockUses();
  {
    guarded_heap::Scope scope;
    // Owned elsewhere, so it outlives the form that is its parent's parent.
    TComponent keeper(nullptr);
    TForm* form = NewForm();
    auto* group = Add<TGroupBox>(form, form, 8, 8, 200, 120);
    auto* ok = Add<TButton>(form, group, 8, 20, 80, 25);
    Add<TButton>(form, group, 100, 20, 80, 25);
    Add<TLabel>(form, form, 8, 140, 100, 17);
    Add<TLabeledEdit>(form, group, 8, 80, 100, 21);
    auto* kept = Add<TButton>(&keeper, group, 8, 50, 80, 25);
    form->Show();
    ASSERT_TRUE(ok->HandleAllocated());
    ASSERT_TRUE(kept->HandleAllocated());

    delete form;

    EXPECT_EQ(kept->Parent(), nullptr);
    EXPECT_FALSE(kept->HandleAllocated());
    EXPECT_EQ(application_.ComponentCount(), 0);
  }
  EXPECT_EQ(guarded_heap::FreedBlockUses(), before);
}

TEST_F(ControlTeardownTest, DeletingAContainerDetachesChildrenItDoesNotOwn) {
  const int before = guarded_heap::FreedBlockUses();
  {
    guarded_heap::Scope scope;
    TForm* form = NewForm();
    auto* group = Add<TGroupBox>(form, form, 8, 8, 200, 120);
    auto* button = Add<TButton>(form, group, 8, 20, 80, 25);
    form->Show();

    delete group;

    EXPECT_EQ(button->Parent(), nullptr);
    EXPECT_FALSE(button->HandleAllocated());
    ASSERT_EQ(form->Controls().size(), 0u);
    // Back under a living parent, the button works as before.
    button->SetParent(form);
    EXPECT_TRUE(button->HandleAllocated());
    delete form;
  }
  EXPECT_EQ(guarded_heap::FreedBlockUses(), before);
}

}  // namespace

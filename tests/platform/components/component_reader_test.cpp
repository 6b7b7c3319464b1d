/*
 * Reads component streams into live objects and checks the result. The tests describe a tree with
 * Node or FormNode, turn it into bytes with Stream and read it into a form they construct
 * themselves, either through ReadComponent or through LoadFormDescription, which adds the walk
 * over class levels, the loading bracket and the name space lock. The test classes record the
 * loading list and lock depth while they are being read, because that state may be gone once the
 * call returns.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "formstore/LoadFormDescription.h"
#include "platform/components/ComponentReader.h"
#include "platform/components/ComponentStreamWriter.h"
#include "platform/runtime/Exceptions.h"
#include "platform/components/GlobalLoading.h"
#include "platform/components/NameSpaceLock.h"

namespace {
// A small component family standing in for controls and windows.
class TProbe : public TComponent {
 public:
  VORNIK_COMPONENT_CLASS()
  using TComponent::TComponent;
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override {
    if (name == "Caption") {
      caption = value.AsText();
      loadingListSeen = GlobalLoadingList();
    } else if (name == "OnClick") {
      onClick = reader.Method(value);
    } else {
      // Names not handled here go to the base class. An unknown one such as "Colour" must end in
      // an error that mentions it.
      TComponent::ReadProperty(reader, name, value);
    }
  }
  void SetParentComponent(TComponent* p) override { parent = p; }
  void Loaded() override {
    ++loadedCount;
    // The form owns Box1 and Button1 alike, so each of them sees a count of 2 only if Loaded runs
    // after both have been created.
    siblingsWhenLoaded = Owner() != nullptr ? Owner()->ComponentCount() : 0;
    TComponent::Loaded();
  }
  std::u16string caption;
  TNotifyEvent onClick;
  TComponent* parent = nullptr;
  int loadedCount = 0;
  int siblingsWhenLoaded = 0;
  const void* loadingListSeen = nullptr;
};
// The last entry lets the reader create a TProbe from the class name in a stream. The form classes
// have nullptr there, since the tests construct their forms directly.
const TComponentClass TProbe::Class{"TProbe", &TComponent::Class, CreateComponentOf<TProbe>};

class TOther : public TComponent {
 public:
  VORNIK_COMPONENT_CLASS()
  using TComponent::TComponent;
};
const TComponentClass TOther::Class{"TOther", &TComponent::Class, CreateComponentOf<TOther>};

// Stands in for the form class at which the class-chain walk stops.
class TBaseForm : public TComponent {
 public:
  VORNIK_COMPONENT_CLASS()
  using TComponent::TComponent;
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override {
    // FormNode puts one Tag on the root, so levelsRead goes up once for each pass over the
    // description.
    if (name == "Tag") {
      ++levelsRead;
      loadingListSeen = GlobalLoadingList();
      writeDepthSeen = GlobalNameSpace().WriteDepth();
    } else {
      TComponent::ReadProperty(reader, name, value);
    }
  }
  int levelsRead = 0;
  const void* loadingListSeen = nullptr;
  int writeDepthSeen = 0;
};
const TComponentClass TBaseForm::Class{"TBaseForm", &TComponent::Class, nullptr};

class TTestForm : public TBaseForm {
 public:
  VORNIK_COMPONENT_CLASS()
  using TBaseForm::TBaseForm;
  TNotifyEvent FindMethod(std::string_view name) override {
    static const std::vector<PublishedMethod<TTestForm>> methods = {
        {"ButtonClick", &TTestForm::ButtonClick}};
    // The table is shared by all forms and holds only member pointers. Passing this ties the
    // returned event to the form being read, so that a click sets clickedBy on that form.
    return FindPublishedMethod(this, methods, name);
  }
  // Points the form's field at the component of the same name. The classes must fit: a TOther
  // called Button1 has to end in an error, because the field is a TProbe pointer.
  bool BindField(std::string_view name, TComponent* component) override {
    static const std::vector<PublishedField<TTestForm>> fields = {
        VORNIK_PUBLISHED_FIELD(TTestForm, Button1), VORNIK_PUBLISHED_FIELD(TTestForm, Box1)};
    return BindPublishedField(*this, fields, name, component);
  }
  void ButtonClick(TComponent* sender) { clickedBy = sender; }
  TProbe* Button1 = nullptr;
  TProbe* Box1 = nullptr;
  TComponent* clickedBy = nullptr;
};
const TComponentClass TTestForm::Class{"TTestForm", &TBaseForm::Class, nullptr};

// One class level more between the window and the stop class.
class TDerivedForm : public TTestForm {
 public:
  VORNIK_COMPONENT_CLASS()
  using TTestForm::TTestForm;
};
const TComponentClass TDerivedForm::Class{"TDerivedForm", &TTestForm::Class, nullptr};

ComponentNode Node(const char* cls, const char* name, std::vector<ComponentProperty> properties,
                   std::vector<ComponentNode> children = {}) {
  ComponentNode node;
  node.className = cls;
  node.name = name;
  node.properties = std::move(properties);
  node.children = std::move(children);
  return node;
}

std::string Stream(const ComponentNode& root) {
  const auto bytes = WriteComponentTree(root);
  // The stream contains zero bytes, so the string is built from the whole range and not from a C
  // string.
  return std::string(bytes.begin(), bytes.end());
}

// FormTest: Box1 holding Button1, bound to the form's ButtonClick.
ComponentNode FormNode(const char* cls = "TTestForm") {
  return Node(cls, "FormTest", {{"Tag", ComponentValue::Integer(7)}},
              {Node("TProbe", "Box1", {{"Caption", ComponentValue::String("box")}},
                    {Node("TProbe", "Button1",
                          {{"Caption", ComponentValue::WString(u"确定")},
                           {"OnClick", ComponentValue::Ident("ButtonClick")}})})});
}

class ComponentReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stream names the class of a child only as text, so a class must be registered before it
    // can be created. This runs before each test, so the same classes are registered repeatedly in
    // one process.
    RegisterComponentClass(TProbe::Class);
    RegisterComponentClass(TOther::Class);
  }
};

TEST_F(ComponentReaderTest, BuildsTheTreeBindsFieldsAndEventsThenRunsLoaded) {
  TTestForm form(nullptr);
  ReadComponent(Stream(FormNode()), &form);
  EXPECT_EQ(form.Name(), u"FormTest");
  ASSERT_EQ(form.ComponentCount(), 2);
  ASSERT_NE(form.Box1, nullptr);
  ASSERT_NE(form.Button1, nullptr);
  EXPECT_EQ(form.Box1->caption, u"box");
  EXPECT_EQ(form.Button1->caption, u"确定");
  EXPECT_EQ(form.Button1->Owner(), &form);
  // Owner and parent differ here: the form owns both components, while the parent follows the
  // nesting in the stream.
  EXPECT_EQ(form.Button1->parent, form.Box1);
  EXPECT_EQ(form.Box1->parent, &form);
  ASSERT_TRUE(form.Button1->onClick);
  form.Button1->onClick(form.Button1);
  EXPECT_EQ(form.clickedBy, form.Button1);
  for (TProbe* probe : {form.Box1, form.Button1}) {
    EXPECT_EQ(probe->loadedCount, 1);
    EXPECT_EQ(probe->siblingsWhenLoaded, 2) << "Loaded ran before the whole tree was read";
    EXPECT_EQ(probe->ComponentState() & (csLoading | csReading), 0u);
  }
}

TEST_F(ComponentReaderTest, ReadingAgainReusesTheComponents) {
  TTestForm form(nullptr);
  const std::string stream = Stream(FormNode());
  ReadComponent(stream, &form);
  TProbe* first = form.Button1;
  ReadComponent(stream, &form);
  // The second pass must find the existing components by name. Creating them again would raise the
  // count or clash with the names already there.
  EXPECT_EQ(form.ComponentCount(), 2);
  EXPECT_EQ(form.Button1, first);
}

TEST_F(ComponentReaderTest, ErrorsNameWhatIsWrong) {
  auto withButton = [](std::vector<ComponentProperty> properties, const char* cls = "TProbe",
                       const char* name = "Button1") {
    return Stream(Node("TTestForm", "FormTest", {}, {Node(cls, name, std::move(properties))}));
  };
  // The last three bytes of this stream close the child lists of Button1, Box1 and FormTest. The
  // cut off case therefore keeps every property and still has to fail.
  const std::string valid = Stream(FormNode());
  const struct {
    const char* what;
    std::string stream;
    std::u16string mentions;
  } cases[] = {
      {"empty", "", u""},
      {"signature only", "TPF0", u""},
      {"cut off", valid.substr(0, valid.size() - 3), u""},
      {"unknown class", withButton({}, "TMissing"), u"TMissing"},
      {"unknown property", withButton({{"Colour", ComponentValue::Integer(1)}}), u"Colour"},
      {"unknown method", withButton({{"OnClick", ComponentValue::Ident("Nope")}}), u"Nope"},
      {"wrong value type", withButton({{"Caption", ComponentValue::Integer(3)}}), u"Caption"},
      {"field of another class", withButton({}, "TOther"), u"Button1"},
      {"bad name", withButton({}, "TProbe", "1st"), u"1st"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTestForm form(nullptr);
    try {
      ReadComponent(c.stream, &form);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& error) {
      EXPECT_NE(error.Message().find(c.mentions), std::u16string::npos);
    }
  }
}

TEST_F(ComponentReaderTest, DuplicateNamesAreRefused) {
  // The names differ only in case and the classes differ too, so names must be compared without
  // regard to case and across classes.
  const std::string stream = Stream(Node("TTestForm", "FormTest", {},
                                         {Node("TProbe", "Same", {}), Node("TOther", "same", {})}));
  TTestForm form(nullptr);
  EXPECT_THROW(ReadComponent(stream, &form), EReadError);
}

TEST_F(ComponentReaderTest, EachClassLevelReadsTheDescriptionOnceInsideABracketAndTheLock) {
  const std::string description = Stream(FormNode("TDerivedForm"));
  const std::string copy = description;
  TTestForm direct(nullptr);
  // The walk goes from the object's own class up to the stop class, which is not read itself. That
  // is one pass for TTestForm and two for TDerivedForm, and the second pass must neither add
  // components nor run Loaded again.
  LoadFormDescription(&direct, &TBaseForm::Class, description);
  EXPECT_EQ(direct.levelsRead, 1);
  TDerivedForm derived(nullptr);
  LoadFormDescription(&derived, &TBaseForm::Class, description);
  EXPECT_EQ(derived.levelsRead, 2);
  EXPECT_EQ(derived.ComponentCount(), 2);
  EXPECT_EQ(derived.Button1->loadedCount, 1);
  EXPECT_NE(derived.loadingListSeen, nullptr);
  EXPECT_EQ(derived.writeDepthSeen, 1);
  EXPECT_EQ(description, copy);
  EXPECT_EQ(GlobalLoadingList(), nullptr);
  EXPECT_EQ(GlobalNameSpace().WriteDepth(), 0);
}

TEST_F(ComponentReaderTest, AWindowAlreadyLoadingOrInlineLeavesTheBracketToItsOwner) {
  for (TComponentState state : {csLoading, csInline}) {
    SCOPED_TRACE(state);
    BeginGlobalLoading();
    const void* outer = GlobalLoadingList();
    TTestForm form(nullptr);
    // Either state means that somebody else has opened the loading bracket, so the load must join
    // the outer list and leave Loaded to that owner.
    form.IncludeState(state);
    LoadFormDescription(&form, &TBaseForm::Class, Stream(FormNode()));
    EXPECT_EQ(form.loadingListSeen, outer);
    EXPECT_EQ(form.Button1->loadedCount, 0) << "the owner's bracket runs the after-loading steps";
    // This is the step that runs Loaded, so it has to come before EndGlobalLoading, which drops
    // the list.
    NotifyGlobalLoading();
    EXPECT_EQ(form.Button1->loadedCount, 1);
    EndGlobalLoading();
    EXPECT_EQ(GlobalLoadingList(), nullptr);
  }
}

TEST_F(ComponentReaderTest, AFailedBuildReleasesTheLockAndEndsTheBracket) {
  TTestForm form(nullptr);
  GlobalNameSpace().BeginWrite();  // as a window constructor holds it
  EXPECT_THROW(LoadFormDescription(&form, &TBaseForm::Class, std::string()), EReadError);
  // Depth 1 is the hold taken above. A 2 would mean that the failed load kept its own hold, and a
  // 0 that it gave up the caller's as well.
  EXPECT_EQ(GlobalNameSpace().WriteDepth(), 1);
  GlobalNameSpace().EndWrite();
  EXPECT_EQ(GlobalLoadingList(), nullptr);
  // Another thread can take the lock now instead of blocking for ever.
  auto other = std::async(std::launch::async, [] {
    // This has to run on another thread, because holds by the same thread nest and would not show
    // one that was left behind. The async launch policy guarantees a separate thread.
    GlobalNameSpace().BeginWrite();
    GlobalNameSpace().EndWrite();
  });
  EXPECT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}
}  // namespace

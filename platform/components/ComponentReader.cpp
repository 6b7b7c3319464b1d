/*
 * Turns a parsed description into live components. ReadComponent parses the whole stream first, so
 * a malformed one fails before the instance is touched. TreeReader then walks the tree depth
 * first, finding or creating each component, giving it its parent, setting its properties and
 * descending into its children. Components are noted in the loading list in the order they are
 * begun, and Loaded runs over that list only after the whole tree was read.
 */
#include "platform/components/ComponentReader.h"

#include <algorithm>

#include "platform/components/ComponentStreamReader.h"
#include "platform/runtime/Exceptions.h"
#include "platform/components/GlobalLoading.h"
#include "platform/runtime/Utf.h"

namespace {
std::u16string Wide(const std::string& text) { return Utf8ToUtf16(text); }

class TreeReader {
 public:
  TreeReader(TComponent* root, std::vector<TComponent*>& loading)
      : reader_(root), root_(root), loading_(loading) {}

  void ReadRoot(const ComponentNode& node) {
    Begin(root_);
    // A description without a root name leaves the instance's present name alone.
    if (!node.name.empty()) root_->SetName(Wide(node.name));
    ReadBody(root_, node);
  }

 private:
  void Begin(TComponent* component) {
    component->IncludeState(csLoading | csReading);
    // Read again at a further class level, a component still loads once.
    if (std::find(loading_.begin(), loading_.end(), component) == loading_.end()) {
      loading_.push_back(component);
    }
  }

  void ReadBody(TComponent* component, const ComponentNode& node) {
    for (const ComponentProperty& property : node.properties) {
      try {
        // A failure gains the component and property here, as in "Error reading Edit1.Foo:
        // Property Foo does not exist". Children are read outside this try, so the prefix is added
        // once per failure and not again by each parent.
        component->ReadProperty(reader_, property.name, property.value);
      } catch (const EReadError& error) {
        throw EReadError(u"Error reading " + component->Name() + u"." + Wide(property.name) +
                         u": " + error.Message());
      }
    }
    // Children come after the component's own properties, and csReading stays set until the last
    // of them is done. csLoading stays on until Loaded.
    for (const ComponentNode& child : node.children) ReadChild(component, child);
    component->ExcludeState(csReading);
  }

  void ReadChild(TComponent* parent, const ComponentNode& node) {
    const TComponentClass* cls = FindComponentClass(node.className);
    if (cls == nullptr || cls->create == nullptr) {
      throw EReadError(u"Class " + Wide(node.className) + u" not found");
    }
    const std::u16string name = Wide(node.name);
    // The search is in the root, not the parent, because the root owns every component created
    // here, however deeply it is nested. An unnamed node finds nothing and gets a new component.
    TComponent* component = root_->FindComponent(name);
    // The class must be the very same; a descendant is refused too.
    if (component != nullptr && &component->ClassType() != cls) {
      throw EReadError(u"Component " + name + u" is not of class " + Wide(node.className));
    }
    if (component == nullptr) {
      component = cls->create(root_);
      try {
        component->SetName(name);
        root_->BindField(node.name, component);
      } catch (const EComponentError& error) {
        // The destructor takes the component off the root's list. It has not yet joined the
        // loading list, since Begin comes later, so no pointer to it stays there.
        delete component;
        throw EReadError(error.Message());
      }
    }
    component->SetParentComponent(parent);
    Begin(component);
    ReadBody(component, node);
  }

  ComponentReader reader_;
  TComponent* root_;
  std::vector<TComponent*>& loading_;
};
}  // namespace

TNotifyEvent ComponentReader::Method(const ComponentValue& value) const {
  // Nil stands for an event without a handler, so it is not looked up as a name.
  if (value.Type() == ComponentValueType::Nil) return {};
  const std::string& name = value.AsIdent();
  TNotifyEvent handler = root_->FindMethod(name);
  if (!handler) throw EReadError(u"Method " + Wide(name) + u" not found");
  return handler;
}

void ComponentReader::UnknownProperty(const std::string& name) const {
  throw EReadError(u"Property " + Wide(name) + u" does not exist");
}

void ReadComponent(const std::string& description, TComponent* instance) {
  const ComponentNode tree = ReadComponentTree(description);
  std::vector<TComponent*> ownList;
  std::vector<TComponent*>* global = GlobalLoadingList();
  // With a global list, running Loaded is left to whoever holds that list.
  std::vector<TComponent*>& loading = global != nullptr ? *global : ownList;
  TreeReader(instance, loading).ReadRoot(tree);
  if (global == nullptr) {
    for (TComponent* component : ownList) component->Loaded();
  }
}

/*
 * Keeps the class registry and the ownership tree that loading relies on. A component joins its
 * owner when constructed and leaves it when destroyed, so the owner's list holds only live
 * components. Names are checked against that list, which lets the reader find a component again by
 * name. The virtual methods at the end are the fallbacks for classes that publish nothing of their
 * own.
 */
#include "platform/components/Component.h"

#include <algorithm>
#include <map>

#include "platform/components/ComponentReader.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf.h"

namespace {
std::map<std::string, const TComponentClass*, std::less<>>& ClassRegistry() {
  // Built on the first call, so classes can be registered even while other units' globals are
  // still being initialised.
  static std::map<std::string, const TComponentClass*, std::less<>> registry;
  return registry;
}

bool IsIdentifier(const std::u16string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    const bool digit = c >= u'0' && c <= u'9';
    // A digit is accepted except in first place: "Edit1" passes, "1Edit" does not.
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folding only A to Z is enough, because SetName admits no letters outside ASCII.
    auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
}  // namespace

const TComponentClass TComponent::Class{"TComponent", nullptr, nullptr};

bool InheritsFrom(const TComponentClass* cls, const TComponentClass* ancestor) {
  // The walk starts at the class itself, so a class inherits from itself; a null class gives
  // false.
  for (; cls != nullptr; cls = cls->parent) {
    if (cls == ancestor) return true;
  }
  return false;
}

// The registry keeps the address, so the class record must outlive every lookup.
void RegisterComponentClass(const TComponentClass& cls) { ClassRegistry().emplace(cls.name, &cls); }

const TComponentClass* FindComponentClass(std::string_view name) {
  const auto& registry = ClassRegistry();
  const auto found = registry.find(name);
  return found == registry.end() ? nullptr : found->second;
}

void ThrowFieldClassMismatch(std::string_view name) {
  throw EComponentError(u"Field " + Utf8ToUtf16(std::string(name)) +
                        u" does not match the class of its component");
}

TComponent::TComponent(TComponent* owner) {
  // This runs before the derived constructor, so the owner lists the component while it is still
  // unnamed and only partly built.
  if (owner != nullptr) owner->Insert(this);
}

TComponent::~TComponent() {
  // Deleting a child makes it call Remove on this component, which shortens the list; that is what
  // ends the loop below.
  state_ |= csDestroying;
  // Last created, first destroyed: later components may refer to earlier ones.
  while (!components_.empty()) delete components_.back();
  if (owner_ != nullptr) owner_->Remove(this);
}

void TComponent::Insert(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::Remove(TComponent* component) {
  components_.erase(std::remove(components_.begin(), components_.end(), component),
                    components_.end());
  component->owner_ = nullptr;
}

void TComponent::SetName(const std::u16string& name) {
  if (name == name_) return;
  if (!name.empty() && !IsIdentifier(name)) {
    throw EComponentError(u"\"" + name + u"\" is not a valid component name");
  }
  if (owner_ != nullptr && !name.empty()) {
    const TComponent* existing = owner_->FindComponent(name);
    // Finding itself is allowed, so "edit1" can be renamed to "Edit1" although the two compare as
    // equal.
    if (existing != nullptr && existing != this) {
      throw EComponentError(u"A component named " + name + u" already exists");
    }
  }
  name_ = name;
}

TComponent* TComponent::FindComponent(std::u16string_view name) const {
  // Unnamed components may be many, so an empty name matches none of them.
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    // Names are identifiers, compared without regard to letter case.
    if (SameNameIgnoringCase(component->name_, name)) return component;
  }
  return nullptr;
}

void TComponent::ReadProperty(ComponentReader& reader, const std::string& name,
                              const ComponentValue&) {
  reader.UnknownProperty(name);
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::Loaded() { ExcludeState(csLoading); }

TNotifyEvent TComponent::FindMethod(std::string_view) { return {}; }

bool TComponent::BindField(std::string_view, TComponent*) { return false; }

#pragma once
// The component model: named components owned by other components, classes
// known by name with a parent-class link, properties set by name while a
// description is read, and events bound by name to the root's methods.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ComponentValue;
class ComponentReader;
class TComponent;

// Component state bits.
using TComponentState = unsigned;
constexpr TComponentState csLoading = 1u << 0;
constexpr TComponentState csReading = 1u << 1;
constexpr TComponentState csDesigning = 1u << 2;
constexpr TComponentState csInline = 1u << 3;
constexpr TComponentState csDestroying = 1u << 4;

// What a class is, found by its name while a description is read.
struct TComponentClass {
  const char* name;
  const TComponentClass* parent;             // null only for TComponent
  TComponent* (*create)(TComponent* owner);  // null for classes never read
};

inline const TComponentClass* ClassParent(const TComponentClass* cls) { return cls->parent; }
bool InheritsFrom(const TComponentClass* cls, const TComponentClass* ancestor);

// Classes are registered by the units that define them, before any window is
// built. Registering a name twice keeps the first class.
void RegisterComponentClass(const TComponentClass& cls);
const TComponentClass* FindComponentClass(std::string_view name);

template <class T>
TComponent* CreateComponentOf(TComponent* owner) {
  return new T(owner);
}

// An event: the component that fired it is passed as the sender.
using TNotifyEvent = std::function<void(TComponent* sender)>;

#define VORNIK_COMPONENT_CLASS()                   \
  static const TComponentClass Class;              \
  const TComponentClass& ClassType() const override { return Class; }

class TComponent {
 public:
  static const TComponentClass Class;
  virtual const TComponentClass& ClassType() const { return Class; }

  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::u16string& Name() const { return name_; }
  // Throws EComponentError for a name that is not an identifier or that the
  // owner already has.
  void SetName(const std::u16string& name);

  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* FindComponent(std::u16string_view name) const;

  TComponentState ComponentState() const { return state_; }
  void IncludeState(TComponentState bits) { state_ |= bits; }
  void ExcludeState(TComponentState bits) { state_ &= ~bits; }

  // Sets one property read from a description. Classes handle their own
  // properties and pass the rest to their parent class; what reaches
  // TComponent is unknown and a read error.
  virtual void ReadProperty(ComponentReader& reader, const std::string& name,
                            const ComponentValue& value);
  // The component that contains this one in a description (a control's
  // parent); called before its properties are read.
  virtual void SetParentComponent(TComponent* parent);
  // The after-loading step, run once every component of the load was read.
  virtual void Loaded();

  // For a root component: its published method of that name as an event
  // handler, or an empty function.
  virtual TNotifyEvent FindMethod(std::string_view name);
  // For a root component: points its published field of that name at the
  // component. False when it has no such field; throws EComponentError when
  // the field has another class.
  virtual bool BindField(std::string_view name, TComponent* component);

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);

  std::u16string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  TComponentState state_ = 0;
};

// A published field or method of a root class, listed once per class.
template <class Root>
struct PublishedMethod {
  const char* name;
  void (Root::*method)(TComponent* sender);
};

template <class Root>
TNotifyEvent FindPublishedMethod(Root* root, const std::vector<PublishedMethod<Root>>& methods,
                                 std::string_view name) {
  for (const auto& m : methods) {
    if (name == m.name) {
      auto method = m.method;
      return [root, method](TComponent* sender) { (root->*method)(sender); };
    }
  }
  return {};
}

[[noreturn]] void ThrowFieldClassMismatch(std::string_view name);

// Points a typed field at a component that must be of its class.
template <class T>
void AssignField(T*& field, TComponent* component, std::string_view name) {
  T* typed = dynamic_cast<T*>(component);
  if (typed == nullptr) ThrowFieldClassMismatch(name);
  field = typed;
}

template <class Root>
struct PublishedField {
  const char* name;
  void (*bind)(Root& root, TComponent* component);
};

#define VORNIK_PUBLISHED_FIELD(Root, field) \
  PublishedField<Root> { #field, [](Root& root, TComponent* c) { AssignField(root.field, c, #field); } }

template <class Root>
bool BindPublishedField(Root& root, const std::vector<PublishedField<Root>>& fields,
                        std::string_view name, TComponent* component) {
  for (const auto& f : fields) {
    if (name == f.name) {
      f.bind(root, component);
      return true;
    }
  }
  return false;
}

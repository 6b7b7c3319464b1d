#pragma once
// Reading a window description into components.
#include <string>
#include <vector>

#include "platform/components/Component.h"
#include "platform/components/ComponentTree.h"

// What a component's ReadProperty sees of the read in progress.
class ComponentReader {
 public:
  explicit ComponentReader(TComponent* root) : root_(root) {}

  TComponent* Root() const { return root_; }
  // The root's published method named by an Ident value; a read error names
  // a method the root does not have.
  TNotifyEvent Method(const ComponentValue& value) const;
  [[noreturn]] void UnknownProperty(const std::string& name) const;

 private:
  TComponent* root_;
};

// Reads a binary description (signature "TPF0") into the instance, its root.
// The components it names are created with the instance as their owner, or
// reused when the instance already owns one of that name and class, so a
// description can be read into the same instance again. Every component read
// joins the innermost global loading list; without one, their after-loading
// steps run at the end of this call. Throws EReadError, naming what is wrong:
// an empty, cut-off or malformed stream, an unknown class, property or method.
void ReadComponent(const std::string& description, TComponent* instance);

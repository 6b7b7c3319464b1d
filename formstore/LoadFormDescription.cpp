/*
 * Reads one description into a window once per class level, under the name-space write lock and,
 * where needed, a global loading bracket.
 */
#include "formstore/LoadFormDescription.h"

#include "platform/components/ComponentReader.h"
#include "platform/components/GlobalLoading.h"
#include "platform/components/NameSpaceLock.h"

namespace {
void ReadClassLevel(TComponent* window, const TComponentClass* cls,
                    const TComponentClass* stopClass, const std::string& description) {
  if (cls == nullptr || cls == &TComponent::Class || cls == stopClass) return;
  // Recursing before reading puts the ancestor first: with B derived from A and A from the stop
  // class, A's read precedes B's.
  ReadClassLevel(window, ClassParent(cls), stopClass, description);
  // The reader gets its own copy; the held description is never touched.
  const std::string stream(description);
  ReadComponent(stream, window);
}
}  // namespace

void LoadFormDescription(TComponent* window, const TComponentClass* stopClass,
                         const std::string& description) {
  NameSpaceWriteLock lock;
  const bool ownsBracket = (window->ComponentState() & (csLoading | csInline)) == 0;
  if (!ownsBracket) {
    ReadClassLevel(window, &window->ClassType(), stopClass, description);
    return;
  }
  BeginGlobalLoading();
  try {
    ReadClassLevel(window, &window->ClassType(), stopClass, description);
    // Runs only after all levels were read; an exception skips it but still closes the bracket.
    NotifyGlobalLoading();
  } catch (...) {
    EndGlobalLoading();
    throw;
  }
  EndGlobalLoading();
}

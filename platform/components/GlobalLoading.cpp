/*
 * Keeps a stack of component lists: beginning pushes an empty one, notifying calls Loaded on the
 * innermost in order, and ending discards it, so notify before ending.
 */
#include "platform/components/GlobalLoading.h"

#include "platform/components/Component.h"

namespace {
std::vector<std::vector<TComponent*>>& Lists() {
  static std::vector<std::vector<TComponent*>> lists;
  return lists;
}
}  // namespace

void BeginGlobalLoading() { Lists().emplace_back(); }

void NotifyGlobalLoading() {
  if (Lists().empty()) return;
  // Copied: an after-loading step may read further components.
  const std::vector<TComponent*> list = Lists().back();
  for (TComponent* component : list) component->Loaded();
}

void EndGlobalLoading() {
  if (!Lists().empty()) Lists().pop_back();
}

// The pointer is good only until the next begin or end.
std::vector<TComponent*>* GlobalLoadingList() {
  return Lists().empty() ? nullptr : &Lists().back();
}

#pragma once
// The global loading list: the components read by one window construction,
// whose after-loading steps run together once all of them were read.
// Brackets nest; the innermost one collects.
#include <vector>

class TComponent;

void BeginGlobalLoading();
// Runs the after-loading step of every component in the innermost list.
void NotifyGlobalLoading();
void EndGlobalLoading();
// The innermost list, or null outside every bracket.
std::vector<TComponent*>* GlobalLoadingList();

#pragma once
// A debug heap for this test program. While a Scope is open, every block it
// hands out has pages of its own, and deleting the block takes those pages
// away, so any later read or write of it faults. The fault is counted and the
// page comes back zero-filled, so the program runs on and the test reports
// the count instead of crashing. Outside a Scope, blocks come from malloc.
namespace guarded_heap {

class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// Reads and writes of freed guarded blocks since the program started.
int FreedBlockUses();

}  // namespace guarded_heap

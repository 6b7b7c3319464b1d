#pragma once
// Runs a callable when the scope is left, normally or by an exception.
#include <utility>

template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F action) noexcept : action_(std::move(action)) {}
  ~ScopeExit() { action_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F action_;
};

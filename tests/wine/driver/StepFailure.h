#pragma once
// Thrown by a step that did not hold; the message says what was expected and
// what was found, and becomes the "FAIL:" line.
#include <string>
#include <utility>

class StepFailure {
 public:
  explicit StepFailure(std::wstring message) : message_(std::move(message)) {}
  const std::wstring& Message() const { return message_; }

 private:
  std::wstring message_;
};

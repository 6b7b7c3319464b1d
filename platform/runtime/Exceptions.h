#pragma once
// The exceptions that the run-time raises for failures a user did not cause
// directly (files, registry, component streams). The application's default
// exception handler shows Message() to the user.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::u16string& message);
  const std::u16string& Message() const noexcept { return message_; }

 private:
  std::u16string message_;
};

// A file could not be opened or read.
class EFOpenError : public Exception {
  using Exception::Exception;
};
// A file could not be created or replaced.
class EFCreateError : public Exception {
  using Exception::Exception;
};
// Writing to a file failed after it was opened.
class EWriteError : public Exception {
  using Exception::Exception;
};
// A component stream is empty, cut off or malformed, or names something unknown.
class EReadError : public Exception {
  using Exception::Exception;
};
// A component was used in a way its model does not allow (a duplicate or
// malformed name, a field of another class).
class EComponentError : public Exception {
  using Exception::Exception;
};

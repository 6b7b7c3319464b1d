#pragma once
#include "platform/runtime/Exceptions.h"

// A file's content cannot be handled (too short or too large for its type).
class EInvalidPicture : public Exception {
  using Exception::Exception;
};


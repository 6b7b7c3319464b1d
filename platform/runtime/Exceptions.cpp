#include "platform/runtime/Exceptions.h"

#include "platform/runtime/Utf.h"

Exception::Exception(const std::u16string& message)
    : std::runtime_error(Utf16ToUtf8(message)), message_(message) {}

/*
 * Builds an exception that carries its message twice: as UTF-8 for what() and unchanged as UTF-16.
 */
#include "platform/Exceptions.h"

#include "platform/Utf.h"

Exception::Exception(const std::u16string& message)
    : std::runtime_error(Utf16ToUtf8(message)), message_(message) {}

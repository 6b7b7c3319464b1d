/*
 * Turns an identifier value into a C++ enum member by looking its text up in a table of names
 * supplied by the caller.
 */
#pragma once
// Enumerated properties, which descriptions give as identifiers.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/components/ComponentTree.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf.h"

template <class E>
E EnumFromIdent(const ComponentValue& value,
                std::initializer_list<std::pair<std::string_view, E>> names) {
  // AsIdent throws EReadError for another value type, so callers see the same exception type as
  // for an unlisted name.
  const std::string& ident = value.AsIdent();
  for (const auto& [name, member] : names) {
    // The match is exact, case included: "tacenter" does not find "taCenter".
    if (ident == name) return member;
  }
  throw EReadError(u"Invalid property value " + Utf8ToUtf16(ident));
}

enum class TAlignment { LeftJustify, Center, RightJustify };

inline TAlignment AlignmentFromIdent(const ComponentValue& value) {
  return EnumFromIdent<TAlignment>(value, {{"taLeftJustify", TAlignment::LeftJustify},
                                           {"taCenter", TAlignment::Center},
                                           {"taRightJustify", TAlignment::RightJustify}});
}

#pragma once
// Parses the readable text form of a window description:
//
//   object FormPass: TFormPass          (or "inherited", "inline"; the name may
//     Caption = 'Vornik'#31934#28789     be left out; "[n]" after the class
//     Width = 360                        gives a child position)
//     Font.Style = [fsBold]
//     object Button1: TButton
//     end
//   end
//
// Values: integers (the smallest integer type that holds them), reals
// (Extended; with suffix s Single, d Double, t Date, c Currency), quoted
// strings with '' for a quote, #nnn character codes, adjacent pieces joined and
// "+" continuing on the next line (String when every character is ASCII,
// LString past 255 characters, WString otherwise; u8'...' for Utf8String),
// True, False, nil, other words as identifiers, [sets], (lists), {hex binary},
// <item ... end> collections with an optional "[n]" order after "item".
// Comments run from // to the end of the line.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/components/ComponentTree.h"

class FormTextError : public std::runtime_error {
 public:
  FormTextError(int line, const std::string& message);
  int Line() const noexcept { return line_; }

 private:
  int line_;
};

// Throws FormTextError, whose message starts with "line N: ".
ComponentNode ParseFormText(std::string_view text);

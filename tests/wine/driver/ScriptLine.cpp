#include "ScriptLine.h"

#include <windows.h>

#include <cwchar>
#include <utility>

#include "StepFailure.h"

namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r'; }

std::wstring TrimEnd(std::wstring text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  return text;
}

std::wstring EnvironmentVariable(const std::wstring& name) {
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
      throw StepFailure(L"environment variable " + name + L" is not set");
    }
    return {};
  }
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  value.resize(length);
  return value;
}
}  // namespace

ScriptLine::ScriptLine(std::wstring text) : text_(std::move(text)) {}

void ScriptLine::SkipBlanks() {
  while (position_ < text_.size() && IsBlank(text_[position_])) ++position_;
}

bool ScriptLine::AtEnd() {
  SkipBlanks();
  return position_ == text_.size();
}

bool ScriptLine::Take(wchar_t character) {
  SkipBlanks();
  if (position_ < text_.size() && text_[position_] == character) {
    ++position_;
    return true;
  }
  return false;
}

void ScriptLine::ExpectEnd() {
  if (!AtEnd()) throw StepFailure(L"unexpected " + Quoted(text_.substr(position_)) + L" at the end of the line");
}

std::wstring ScriptLine::Expand(const std::wstring& raw) const {
  std::wstring out;
  size_t i = 0;
  while (i < raw.size()) {
    if (raw.compare(i, 2, L"${") == 0) {
      const size_t close = raw.find(L'}', i + 2);
      if (close == std::wstring::npos) throw StepFailure(L"unterminated ${ in " + Quoted(raw));
      out += EnvironmentVariable(raw.substr(i + 2, close - i - 2));
      i = close + 1;
    } else {
      out += raw[i++];
    }
  }
  return out;
}

std::wstring ScriptLine::Word(const wchar_t* what) {
  SkipBlanks();
  const size_t start = position_;
  while (position_ < text_.size() && !IsBlank(text_[position_])) ++position_;
  if (position_ == start) throw StepFailure(std::wstring(L"missing ") + what);
  return Expand(text_.substr(start, position_ - start));
}

unsigned long ScriptLine::Number(const wchar_t* what) {
  const std::wstring word = Word(what);
  const bool digits = word.size() <= 10 && word.find_first_not_of(L"0123456789") == std::wstring::npos;
  if (!digits || std::wcstoull(word.c_str(), nullptr, 10) > 0xFFFFFFFFull) {
    throw StepFailure(std::wstring(what) + L" must be a decimal number below 2^32, not " + Quoted(word));
  }
  return static_cast<unsigned long>(std::wcstoull(word.c_str(), nullptr, 10));
}

bool ScriptLine::Flag(const wchar_t* what) {
  const std::wstring word = Word(what);
  if (word != L"0" && word != L"1") throw StepFailure(std::wstring(what) + L" must be 0 or 1, not " + Quoted(word));
  return word == L"1";
}

std::wstring ScriptLine::QuotedText(const wchar_t* what) {
  ++position_;  // the opening quote
  std::wstring out;
  while (position_ < text_.size()) {
    const wchar_t c = text_[position_++];
    if (c == L'"') return out;
    if (c == L'\\' && position_ < text_.size() &&
        (text_[position_] == L'"' || text_[position_] == L'\\' || text_[position_] == L'$')) {
      out += text_[position_++];
    } else if (c == L'$' && position_ < text_.size() && text_[position_] == L'{') {
      const size_t close = text_.find(L'}', position_);
      if (close == std::wstring::npos) throw StepFailure(L"unterminated ${ in the quoted " + std::wstring(what));
      out += EnvironmentVariable(text_.substr(position_ + 1, close - position_ - 1));
      position_ = close + 1;
    } else {
      out += c;
    }
  }
  throw StepFailure(std::wstring(L"the quoted ") + what + L" has no closing double quote");
}

std::wstring ScriptLine::Text(const wchar_t* what, wchar_t stop) {
  SkipBlanks();
  if (position_ == text_.size() || (stop != 0 && text_[position_] == stop)) {
    throw StepFailure(std::wstring(L"missing ") + what + L" (an empty text is written \"\")");
  }
  if (text_[position_] == L'"') return QuotedText(what);
  size_t end = stop == 0 ? std::wstring::npos : text_.find(stop, position_);
  if (end == std::wstring::npos) end = text_.size();
  const std::wstring raw = TrimEnd(text_.substr(position_, end - position_));
  position_ = end;
  return Expand(raw);
}

std::wstring ScriptLine::Rest(const wchar_t* what) {
  if (AtEnd()) throw StepFailure(std::wstring(L"missing ") + what);
  const std::wstring raw = TrimEnd(text_.substr(position_));
  position_ = text_.size();
  return Expand(raw);
}

std::wstring Quoted(const std::wstring& text) {
  std::wstring out = L"\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const wchar_t next = i + 1 < text.size() ? text[i + 1] : L'"';
    // Backslashes are doubled only where the script reader would take them
    // as an escape, so paths read as they are.
    if (c == L'"' || (c == L'\\' && (next == L'"' || next == L'\\' || next == L'$')) ||
        (c == L'$' && next == L'{')) {
      out += L'\\';
      out += c;
    } else if (c < 0x20) {
      wchar_t code[8];
      std::swprintf(code, 8, L"\\x%02X", static_cast<unsigned>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out + L"\"";
}

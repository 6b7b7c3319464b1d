#include "platform/runtime/PathShortening.h"

#include <algorithm>
#include <vector>

namespace {
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// A cut after `length` characters that keeps a surrogate pair whole.
size_t WholeCharacters(const std::u16string& text, size_t length) {
  if (length > 0 && length < text.size() && IsHighSurrogate(text[length - 1])) --length;
  return length;
}

// Where the folders begin: after "C:\", "\\server\share\" or "/".
size_t RootLength(const std::u16string& folder) {
  if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
    // A UNC path: the server and the share name the place.
    size_t end = 2;
    for (int part = 0; part < 2 && end < folder.size(); ++part) {
      while (end < folder.size() && !IsSeparator(folder[end])) ++end;
      if (end < folder.size()) ++end;
    }
    return end;
  }
  if (folder.size() >= 3 && folder[1] == u':' && IsSeparator(folder[2])) return 3;
  if (!folder.empty() && IsSeparator(folder[0])) return 1;
  return 0;
}

// The largest n in [low, high] for which make(n) fits, found by halving
// (fits is monotone in n), or low when none does.
template <typename Make>
size_t LongestFitting(size_t low, size_t high, const TextFits& fits, Make make) {
  while (low < high) {
    const size_t middle = low + (high - low + 1) / 2;
    if (fits(make(middle))) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}
}  // namespace

std::u16string ShortenPathInMiddle(const std::u16string& path, const TextFits& fits) {
  if (fits(path)) return path;
  size_t nameStart = path.size();
  while (nameStart > 0 && !IsSeparator(path[nameStart - 1])) --nameStart;
  const std::u16string folder = path.substr(0, nameStart);
  const std::u16string name = path.substr(nameStart);
  const size_t root = std::min(RootLength(folder), folder.size());
  // The separator before the name shows that folders were left out.
  const std::u16string beforeName =
      std::u16string(kLeftOutMark) + (folder.empty() ? u"" : folder.substr(folder.size() - 1));

  // The folders cut at their end.
  auto withFolders = [&](size_t kept) {
    return folder.substr(0, WholeCharacters(folder, kept)) + beforeName + name;
  };
  if (folder.size() > root && fits(withFolders(root))) {
    // Never longer than the path: the last separator is not counted twice.
    const size_t kept = LongestFitting(root, folder.size() - 1, fits, withFolders);
    return withFolders(kept);
  }

  // Only the root: the file name's stem loses its middle, its extension stays.
  const std::u16string start = folder.substr(0, root) + (folder.size() > root ? beforeName : u"");
  const size_t dot = name.rfind(u'.');
  const size_t stemLength = dot == std::u16string::npos || dot == 0 ? name.size() : dot;
  const std::u16string stem = name.substr(0, stemLength);
  const std::u16string extension = name.substr(stemLength);
  // kept characters of the stem: the first half at its start, the rest at its end.
  auto withStem = [&](size_t kept) {
    const size_t front = WholeCharacters(stem, (kept + 1) / 2);
    size_t back = stem.size() - std::min(stem.size(), kept - std::min(kept, front));
    if (back < stem.size() && stem[back] >= 0xDC00 && stem[back] <= 0xDFFF) ++back;  // a pair's second half
    return start + stem.substr(0, front) + kLeftOutMark + stem.substr(std::max(back, front)) + extension;
  };
  if (stem.empty()) return start + name;
  const size_t kept = LongestFitting(0, stem.size() - 1, fits, withStem);
  return withStem(kept);
}

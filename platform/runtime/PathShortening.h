#pragma once
// A path made to fit a line by leaving out its middle: the start of the path
// (its root and as much of the folders as fits) and the file name with its
// extension stay readable, so a long folder never hides which file it is or
// what type.
#include <functional>
#include <string>

// Whether a candidate text fits; it must grow no wider as the text shortens
// (a text measurement in pixels, or a count of characters).
using TextFits = std::function<bool(const std::u16string& text)>;

// The mark that stands for what was left out.
inline constexpr char16_t kLeftOutMark[] = u"…";

// The path itself when it fits; otherwise its folders cut at the end and the
// mark put before the file name ("C:\Photos\2024…\IMG_0001.JPG"). The root
// ("C:\", "\\server\share\", "/") always stays; when the file name alone is
// too long its stem loses its middle and the extension stays
// ("C:\…\IMG_00…01.JPG"). Takes both separators, "\" and "/". Never splits a
// surrogate pair. The shortest form is returned when nothing fits.
std::u16string ShortenPathInMiddle(const std::u16string& path, const TextFits& fits);

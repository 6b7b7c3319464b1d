#pragma once
// The picture types the program handles, in the order the main window lists
// them. Their captions also name the registry keys of the Explorer verbs.
#include <array>
#include <string_view>

inline constexpr std::array<std::u16string_view, 3> PictureTypes = {u"Bmp", u"Jpg", u"Png"};

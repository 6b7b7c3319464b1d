#pragma once
// The viewer's title: where the user is and how large the picture is shown,
// "3.bmp - 3/10 - 75% - <product>", in the user's language; the zoom is left out while there is no
// picture to show.
#include <cstddef>
#include <optional>
#include <string>

struct ViewTitleParts {
  std::u16string name;
  bool plain = false;   // shown as it is, not decrypted
  size_t place = 0;     // counted from 1
  size_t count = 0;     // pictures in the folder
  std::optional<double> scale;
};

std::u16string ViewTitle(const ViewTitleParts& parts);

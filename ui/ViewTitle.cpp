#include "ui/ViewTitle.h"

#include <algorithm>
#include <cmath>

#include "text/UserTexts.h"

namespace {
std::u16string Number(unsigned long long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}
}  // namespace

std::u16string ViewTitle(const ViewTitleParts& parts) {
  std::u16string title = parts.name;
  if (parts.plain) title += Words(Text::ViewPlainMark);
  if (parts.count > 1) title += u" - " + Number(parts.place) + u"/" + Number(parts.count);
  if (parts.scale) {
    // A picture reduced below half a per cent still shows as 1 %.
    const long long percent = std::max<long long>(1, std::llround(*parts.scale * 100));
    title += u" - " + Number(static_cast<unsigned long long>(percent)) + u"%";
  }
  return title + u" - " + std::u16string(Words(Text::ProductName));
}

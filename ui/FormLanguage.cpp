#include "ui/FormLanguage.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/controls/Form.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/ListView.h"
#include "platform/runtime/Utf.h"
#include "text/UserTexts.h"

namespace {
[[noreturn]] void Fault(const FormWords& words, const FormWord& word, const char* what) {
  throw std::logic_error(std::string(words.form) + "." + word.component + "." + word.property + ": " + what);
}

// "Columns[n].Caption": n, or -1 for any other property.
int ColumnOf(std::string_view property) {
  constexpr std::string_view kStart = "Columns[";
  constexpr std::string_view kEnd = "].Caption";
  if (property.size() <= kStart.size() + kEnd.size() || property.substr(0, kStart.size()) != kStart ||
      property.substr(property.size() - kEnd.size()) != kEnd) {
    return -1;
  }
  int column = 0;
  for (char digit : property.substr(kStart.size(), property.size() - kStart.size() - kEnd.size())) {
    if (digit < '0' || digit > '9') return -1;
    column = column * 10 + (digit - '0');
  }
  return column;
}
}  // namespace

void PutInUserLanguage(TForm& form, const FormWords& words) {
  for (const FormWord& word : words) {
    TComponent* component = std::string_view(word.component) == words.form
                                ? &form
                                : form.FindComponent(Utf8ToUtf16(word.component));
    auto* control = dynamic_cast<TControl*>(component);
    if (control == nullptr) Fault(words, word, "no such control");
    const std::u16string text(Words(word.text));
    const std::string_view property = word.property;
    if (property == "Caption") {
      control->SetCaption(text);
    } else if (property == "Hint") {
      control->SetHint(text);
    } else if (property == "EditLabel.Caption") {
      auto* edit = dynamic_cast<TLabeledEdit*>(control);
      if (edit == nullptr) Fault(words, word, "not a labelled entry");
      edit->EditLabel()->SetCaption(text);
    } else if (auto* list = dynamic_cast<TListView*>(control); list != nullptr && ColumnOf(property) >= 0) {
      list->SetColumnCaption(ColumnOf(property), text);
    } else {
      Fault(words, word, "no such property");
    }
  }
}

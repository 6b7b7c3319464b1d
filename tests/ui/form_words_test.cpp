// The window descriptions against the tables that put their captions in the
// user's language: every caption a description holds is named by its table,
// and is the Chinese of the text the table gives it, so neither can change
// without the other and no caption is left without its English.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/formc/FormTextParser.h"
#include "ui/FormWords.h"

namespace {
struct Description {
  const char* file;
  const FormWords* words;
};
const Description kDescriptions[] = {
    {"UnitMain.form", &kMainWindow},
    {"UnitAbout.form", &kAboutWindow},
    {"UnitPass.form", &kPasswordWindow},
};

std::string Utf8(const std::u16string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

bool IsText(const ComponentValue& value) {
  switch (value.Type()) {
    case ComponentValueType::String:
    case ComponentValueType::LString:
    case ComponentValueType::WString:
    case ComponentValueType::Utf8String:
      return true;
    default:
      return false;
  }
}

// The properties that are words for the user: the last part of the name.
bool IsWords(const std::string& property) {
  const std::string last = property.substr(property.rfind('.') == std::string::npos ? 0 : property.rfind('.') + 1);
  return last == "Caption" || last == "Hint" || last == "Text" || last == "Title";
}

// "component property" -> its text, for every non-empty text property of the
// description; collection items' as "Name[i].Property".
using Texts = std::map<std::string, std::u16string>;
void Collect(const ComponentNode& node, Texts& texts) {
  for (const ComponentProperty& property : node.properties) {
    if (IsText(property.value)) {
      if (!property.value.AsText().empty()) texts[node.name + " " + property.name] = property.value.AsText();
    } else if (property.value.Type() == ComponentValueType::Collection) {
      const auto& items = property.value.AsCollection();
      for (size_t i = 0; i < items.size(); ++i) {
        for (const ComponentProperty& inner : items[i].properties) {
          if (IsText(inner.value) && !inner.value.AsText().empty()) {
            texts[node.name + " " + property.name + "[" + std::to_string(i) + "]." + inner.name] =
                inner.value.AsText();
          }
        }
      }
    }
  }
  for (const ComponentNode& child : node.children) Collect(child, texts);
}

Texts TextsOf(const Description& description) {
  const std::string path = std::string(VORNIK_SOURCE_DIR) + "/ui/" + description.file;
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::stringstream text;
  text << file.rdbuf();
  const ComponentNode root = ParseFormText(text.str());
  EXPECT_EQ(root.name, description.words->form) << description.file;
  Texts texts;
  Collect(root, texts);
  return texts;
}

bool HasNonAscii(const std::u16string& text) {
  for (char16_t c : text) {
    if (c >= 0x80) return true;
  }
  return false;
}

TEST(FormWordsTest, EveryCaptionOfADescriptionIsTheChineseOfItsText) {
  for (const Description& description : kDescriptions) {
    SCOPED_TRACE(description.file);
    std::map<std::string, Text> table;
    for (const FormWord& word : *description.words) {
      EXPECT_TRUE(table.emplace(std::string(word.component) + " " + word.property, word.text).second)
          << "named twice: " << word.component << " " << word.property;
    }
    for (const auto& [where, text] : TextsOf(description)) {
      const std::string property = where.substr(where.find(' ') + 1);
      if (!IsWords(property)) {
        // Font names, password characters: never words, so never Chinese.
        EXPECT_FALSE(HasNonAscii(text)) << where << " holds words the table does not name: " << Utf8(text);
        continue;
      }
      const auto found = table.find(where);
      if (found == table.end()) {
        ADD_FAILURE() << where << " = \"" << Utf8(text) << "\" has no text in the table";
        continue;
      }
      const UserTextForms& row = kUserTexts[static_cast<size_t>(found->second)];
      EXPECT_EQ(Utf8(text), Utf8(row.chinese)) << where << ": the description and the catalogue differ";
      EXPECT_NE(row.english[0], u'\0') << where;
    }
  }
}

TEST(FormWordsTest, EveryTableEntryNamesACaptionOfItsDescription) {
  for (const Description& description : kDescriptions) {
    SCOPED_TRACE(description.file);
    const Texts texts = TextsOf(description);
    for (const FormWord& word : *description.words) {
      const std::string where = std::string(word.component) + " " + word.property;
      EXPECT_TRUE(texts.count(where) == 1) << where << " is no caption of the description";
      EXPECT_TRUE(IsWords(word.property)) << where;
    }
  }
}
}  // namespace

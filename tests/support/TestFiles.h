#pragma once
// Files for tests: a private folder removed afterwards, whole-file reads and
// writes, and the committed picture fixtures.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testfiles {

using Bytes = std::vector<uint8_t>;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::u16string& name) const { return path_ / name; }
  // Names of the entries in the folder, to prove nothing was left behind.
  std::vector<std::u16string> Entries() const;

 private:
  std::filesystem::path path_;
};

std::u16string U16(const std::filesystem::path& path);
Bytes ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
// A BMP of the given length whose pixels look plain: a pattern of a few
// values; seed varies it.
Bytes PlainBmp(size_t size, uint8_t seed);
// A committed fixture file (tests/fixtures).
std::filesystem::path Fixture(const std::u16string& name);

}  // namespace testfiles

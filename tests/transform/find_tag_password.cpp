// Finds a password whose encryption of a JPEG without a scan tag in its
// search window puts the tag 00 3F 00 into that window of the ciphertext, so
// decryption would find another region. Tries "tag-0", "tag-1", ... in order
// and prints the first such password with its number. About one password in
// 170,000 does this.
//   find_tag_password PICTURE.jpg
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crypto/CipherBuffer.h"
#include "crypto/TextEntryPoints.h"
#include "platform/runtime/AnsiText.h"
#include "transform/PictureTransform.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The search window ends at byte 711; whole blocks up to there encrypt as
  // they do within the whole region.
  constexpr size_t kHead = 720;
  if (picture.size() < kHead + 2 || FindPayloadRegion(picture.data(), picture.size(), u"jpg").start != 0) {
    std::fprintf(stderr, "needs a JPEG of more than 722 bytes without a scan tag in its window\n");
    return 2;
  }
  for (uint64_t n = 0;; ++n) {
    const std::string password = "tag-" + std::to_string(n);
    std::string keyText;
    DeriveKeyText(std::u16string(password.begin(), password.end()), 3, true, keyText);
    std::vector<uint8_t> head(picture.begin(), picture.begin() + kHead);
    CipherBuffer(head.data(), kHead, keyText, true);
    if (FindPayloadRegion(head.data(), head.size(), u"jpg").start != 0) {
      std::printf("%s (after %llu tries)\n", password.c_str(), static_cast<unsigned long long>(n + 1));
      return 0;
    }
  }
}

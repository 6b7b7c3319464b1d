// Runs the payload check over a folder of real pictures and counts, per
// picture type, what it says in each of the flows a user can get wrong:
//   plain       the picture as it is (anything but scrambled is right)
//   encrypted   its encrypted payload (scrambled expected)
//   wrong       decrypted with another password (scrambled expected)
//   twice       encrypted twice, then decrypted once (scrambled expected)
// and what the guard would do: a false alarm on encrypting a plain picture,
// and encryptions refused because they would not decrypt back.
//   payload_check_corpus FOLDER [-v]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "crypto/CipherBuffer.h"
#include "crypto/TextEntryPoints.h"
#include "platform/runtime/AnsiText.h"
#include "transform/PayloadCheck.h"
#include "transform/PictureTransform.h"
#include "transform/TransformGuard.h"

namespace {
using Bytes = std::vector<uint8_t>;

std::string KeyOf(const std::u16string& password) {
  std::string keyText;
  DeriveKeyText(password, 3, true, keyText);
  return keyText;
}

// What the program does to a file image: the region searched in the bytes as
// they are, then the cipher over it.
PayloadRegion Transform(Bytes& image, const std::u16string& typeKey, const std::string& key,
                        bool encrypt) {
  const PayloadRegion region = FindPayloadRegion(image.data(), image.size(), typeKey);
  const int64_t length = static_cast<int64_t>(image.size()) - region.start - region.keptTail;
  if (length > 0) CipherBuffer(image.data() + region.start, static_cast<uint32_t>(length), key, encrypt);
  return region;
}

PayloadLook Look(const Bytes& image, const std::u16string& typeKey) {
  return InspectPayload(image.data(), image.size(), typeKey,
                        FindPayloadRegion(image.data(), image.size(), typeKey));
}

struct Counts {
  int plain = 0, scrambled = 0, unknown = 0;
  void Add(PayloadLook look) {
    (look == PayloadLook::Plain ? plain : look == PayloadLook::Scrambled ? scrambled : unknown)++;
  }
};

const char* Name(PayloadLook look) {
  return look == PayloadLook::Plain ? "plain" : look == PayloadLook::Scrambled ? "scrambled" : "unknown";
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: payload_check_corpus FOLDER [-v]\n");
    return 2;
  }
  const bool verbose = argc > 2 && std::string(argv[2]) == "-v";
  const std::string right = KeyOf(u"corpus-password"), wrong = KeyOf(u"another-password");
  std::map<std::string, Counts> plain, encrypted, wrongResult, twice;
  std::map<std::string, int> files, falseAlarms, refused, tooShort;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext != ".bmp" && ext != ".jpg" && ext != ".png") continue;
    const std::string type = ext.substr(1);
    const std::u16string typeKey(type.begin(), type.end());
    std::ifstream in(path, std::ios::binary);
    const Bytes original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const PayloadRegion region = FindPayloadRegion(original.data(), original.size(), typeKey);
    if (static_cast<int64_t>(original.size()) < region.start + region.keptTail) {
      ++tooShort[type];
      continue;
    }
    ++files[type];

    const PayloadLook plainLook = Look(original, typeKey);
    plain[type].Add(plainLook);

    // The guard as an encryption runs it.
    Bytes once = original;
    const int64_t length = static_cast<int64_t>(once.size()) - region.start - region.keptTail;
    TransformGuard guard(true, typeKey, once.size(), region, once.data(), once.data() + once.size() - region.keptTail);
    guard.OnInput(once.data() + region.start, length);
    Transform(once, typeKey, right, true);
    guard.OnOutput(once.data() + region.start, length);
    const bool alarm = guard.Assess() != Suspicion::None;
    bool protects = true;
    try {
      guard.VerifyDecryptsBack(right);
    } catch (const EPasswordCannotProtect&) {
      protects = false;
      ++refused[type];
    }
    if (alarm) ++falseAlarms[type];

    const PayloadLook encryptedLook = Look(once, typeKey);
    encrypted[type].Add(encryptedLook);
    Bytes wrongBytes = once;
    Transform(wrongBytes, typeKey, wrong, false);
    const PayloadLook wrongLook = Look(wrongBytes, typeKey);
    wrongResult[type].Add(wrongLook);
    Bytes twiceBytes = once;
    Transform(twiceBytes, typeKey, right, true);
    Transform(twiceBytes, typeKey, right, false);
    const PayloadLook twiceLook = Look(twiceBytes, typeKey);
    twice[type].Add(twiceLook);

    if (verbose || plainLook == PayloadLook::Scrambled || encryptedLook != PayloadLook::Scrambled ||
        wrongLook != PayloadLook::Scrambled || twiceLook != PayloadLook::Scrambled || !protects) {
      std::printf("%-70s start %5d plain %-9s encrypted %-9s wrong %-9s twice %-9s%s\n",
                  path.filename().string().c_str(), region.start, Name(plainLook), Name(encryptedLook),
                  Name(wrongLook), Name(twiceLook), protects ? "" : " REFUSED");
    }
  }
  std::printf("\n%-5s %6s | %-22s | %-22s | %-22s | %-22s | %s\n", "type", "files",
              "plain: P/S/U", "encrypted: P/S/U", "wrong password: P/S/U", "twice: P/S/U",
              "false alarms, refused, too short");
  for (const auto& [type, count] : files) {
    auto cell = [](const Counts& c) {
      char text[64];
      std::snprintf(text, sizeof text, "%d/%d/%d", c.plain, c.scrambled, c.unknown);
      return std::string(text);
    };
    std::printf("%-5s %6d | %-22s | %-22s | %-22s | %-22s | %d, %d, %d\n", type.c_str(), count,
                cell(plain[type]).c_str(), cell(encrypted[type]).c_str(), cell(wrongResult[type]).c_str(),
                cell(twice[type]).c_str(), falseAlarms[type], refused[type], tooShort[type]);
  }
  return 0;
}

/*
 * Builds LZMA-packed description images with liblzma and checks how they are unscrambled, unpacked
 * and stored. PlainImage packs the text of Description, and Unpack runs the image through
 * UnpackLzmaImage over two memory streams. The tests then vary the size field, the header bytes,
 * the compressed data and the key. The last test goes the whole way through FormDescriptionStore,
 * which has to be told to unpack before its text can be read.
 */
#include <gtest/gtest.h>

#include <lzma.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "formstore/DescriptionImage.h"
#include "formstore/FormDescriptionStore.h"
#include "platform/runtime/MemoryStream.h"

namespace {
using Bytes = std::vector<uint8_t>;

// A description-like text long enough to compress into many LZMA chunks.
std::string Description() {
  std::string text = "TPF0";
  for (int i = 0; i < 400; ++i) text += "object Button" + std::to_string(i) + ": TButton end; ";
  return text;
}

// The unscrambled image: tag, properties, size field, LZMA data with an end
// marker. The size field is patched as each test needs.
Bytes PlainImage(const std::string& description, int64_t sizeField) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  options.dict_size = 1 << 16;
  lzma_stream strm = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_alone_encoder(&strm, &options), LZMA_OK);
  // The single lzma_code call below has to finish the stream, so the buffer leaves 1024 bytes
  // beyond the text's own size for the header, the end marker and data that does not shrink.
  Bytes packed(description.size() + 1024);
  strm.next_in = reinterpret_cast<const uint8_t*>(description.data());
  strm.avail_in = description.size();
  strm.next_out = packed.data();
  strm.avail_out = packed.size();
  EXPECT_EQ(lzma_code(&strm, LZMA_FINISH), LZMA_STREAM_END);
  packed.resize(packed.size() - strm.avail_out);
  lzma_end(&strm);
  // The header is one properties byte, four dictionary size bytes and eight size bytes, so the
  // size field starts at offset 5. It is little-endian: 100 becomes 0x64 and seven zeros, and -1
  // becomes eight 0xFF bytes.
  for (int i = 0; i < 8; ++i) packed[5 + i] = static_cast<uint8_t>(static_cast<uint64_t>(sizeField) >> (8 * i));
  Bytes image(2 + packed.size());
  image[0] = 0xF5;
  image[1] = 0xB2;
  std::copy(packed.begin(), packed.end(), image.begin() + 2);
  return image;
}

std::string Unpack(const Bytes& image) {
  TMemoryStream input;
  TMemoryStream output;
  input.Write(image.data(), static_cast<int64_t>(image.size()));
  input.SetPosition(0);
  UnpackLzmaImage(input, output);
  EXPECT_EQ(input.Position(), 0);
  EXPECT_EQ(output.Position(), 0);
  return std::string(reinterpret_cast<const char*>(output.Memory()), static_cast<size_t>(output.Size()));
}

TEST(UnscrambleImage, WrapsTheKeyFromTheFirstByteAndRewinds) {
  TMemoryStream stream;
  const Bytes plain = {0xF5, 0xB2, 10, 20, 30, 40, 50};
  stream.Write(plain.data(), 7);
  stream.SetPosition(5);
  const uint8_t key[3] = {0x01, 0x02, 0x80};
  UnscrambleImage(stream, key, 3);
  EXPECT_EQ(stream.Position(), 0);
  // Byte i is XORed with key[i % 3]: 0xF5 ^ 0x01 is 0xF4, and the fourth byte, 20, meets 0x01
  // again and gives 21. The stream stood at 5 before the call, so starting from there would leave
  // the first bytes unchanged.
  const Bytes expected = {0xF4, 0xB0, 10 ^ 0x80, 21, 28, 40 ^ 0x80, 51};
  EXPECT_EQ(Bytes(stream.Memory(), stream.Memory() + 7), expected);
  UnscrambleImage(stream, key, 3);
  EXPECT_EQ(Bytes(stream.Memory(), stream.Memory() + 7), plain);
}

TEST(UnpackLzmaImage, SizeFieldDecidesHowMuchIsDecoded) {
  const std::string description = Description();
  EXPECT_EQ(Unpack(PlainImage(description, -1)), description) << "to the end marker";
  EXPECT_EQ(Unpack(PlainImage(description, static_cast<int64_t>(description.size()))), description);
  EXPECT_EQ(Unpack(PlainImage(description, 100)), description.substr(0, 100));
  EXPECT_EQ(Unpack(PlainImage(description, 0)), "");
  EXPECT_EQ(Unpack(PlainImage(description, INT64_MIN)), description) << "any negative: to the end marker";
}

TEST(UnpackLzmaImage, WrongTagOrRejectedPropertiesDecodeNothing) {
  const Bytes good = PlainImage(Description(), -1);
  // Offsets include the two tag bytes: 2 is the properties byte, and 3 to 6 hold the dictionary
  // size, lowest byte first. Setting byte 6 to 0x80 turns 0x00010000 into 0x80010000, and clearing
  // bytes 3 to 5 as well leaves exactly 2^31. The properties byte is (pb * 5 + lp) * 9 + lc, at
  // most 224, and liblzma wants lc + lp to be no more than 4.
  auto with = [&](size_t at, uint8_t value) {
    Bytes image = good;
    image[at] = value;
    return image;
  };
  const struct {
    const char* what;
    Bytes image;
  } cases[] = {
      {"tag bytes swapped", [&] { Bytes b = good; std::swap(b[0], b[1]); return b; }()},
      {"properties byte 225", with(2, 225)},
      {"properties byte 255", with(2, 255)},
      {"lc 5: valid, but more than liblzma takes", with(2, 5)},
      {"dictionary of 2^31", with(6, 0x80)},
      {"dictionary of exactly 2^31", [&] { Bytes b = with(6, 0x80); b[3] = b[4] = b[5] = 0; return b; }()},
      {"too short for the header", Bytes(good.begin(), good.begin() + 10)},
      {"empty", Bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Unpack(c.image), "");
  }
}

TEST(UnpackLzmaImage, CorruptOrCutDataGivesAtMostWhatCameBefore) {
  const std::string description = Description();
  const Bytes good = PlainImage(description, -1);
  Bytes corrupt = good;
  // This changes every byte of the second half: b * 7 + 1 equals b modulo 256 only if 6 * b + 1 is
  // a multiple of 256, and that number is odd.
  for (size_t i = good.size() / 2; i < good.size(); ++i) corrupt[i] = static_cast<uint8_t>(corrupt[i] * 7 + 1);
  const Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  // Cut data: exactly the bytes its whole chunks held.
  const std::string fromCut = Unpack(cut);
  EXPECT_GT(fromCut.size(), 0u);
  EXPECT_LT(fromCut.size(), description.size());
  EXPECT_EQ(fromCut, description.substr(0, fromCut.size()));
  // Corrupt data: the decoder stops at the fault it notices; what it made of
  // the damaged part is not the description, but the intact part is.
  const std::string fromCorrupt = Unpack(corrupt);
  EXPECT_LT(fromCorrupt.size(), description.size());
  EXPECT_EQ(fromCorrupt.substr(0, 1000), description.substr(0, 1000));
}

TEST(FormDescriptionStore, UnpacksItsScrambledImageAndReleasesIt) {
  const uint8_t key[5] = {9, 8, 7, 6, 5};
  const std::string description = Description();
  Bytes image = PlainImage(description, static_cast<int64_t>(description.size()));
  for (size_t i = 0; i < image.size(); ++i) image[i] ^= key[i % 5];
  const Bytes stored = image;
  FormDescriptionStore store(image.data(), image.size(), key, sizeof key);
  EXPECT_EQ(store.Description(), "");
  store.UnpackDescription();
  EXPECT_EQ(store.Description(), description);
  EXPECT_EQ(image, stored) << "the stored image is never changed";
  store.ReleaseDescription();
  EXPECT_EQ(store.Description(), "");
  const uint8_t otherKey[5] = {1, 2, 3, 4, 5};
  // With this key the first byte comes out as 0xF5 ^ 9 ^ 1 = 0xFD, which is not the tag, so
  // nothing is decoded.
  FormDescriptionStore wrong(image.data(), image.size(), otherKey, sizeof otherKey);
  wrong.UnpackDescription();
  EXPECT_EQ(wrong.Description(), "");
}
}  // namespace

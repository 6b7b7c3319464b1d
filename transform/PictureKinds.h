#pragma once
// The picture types the program handles, one row each: every part of the
// program that needs to know about a type reads it here. Adding a type is one
// row and its region rule.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The transformed part of a picture file.
struct PayloadRegion {
  int32_t start = 0;     // offset of the first transformed byte
  int32_t keptTail = 0;  // bytes at the end left untouched
};

// Every region rule decides from at most this many bytes of a file's start
// (PNG: a tag starting at 1031, plus its 4 bytes, plus the 8 that the last
// match may need), and keeps at most kMaxKeptTail bytes at its end (PNG's
// IEND chunk), so a file of any size is placed from its first and last bytes.
inline constexpr int64_t kRegionHeadSize = 1043;
inline constexpr int32_t kMaxKeptTail = 12;

// Where the payload of an image of this kind lies. Never reads past size.
using RegionRule = PayloadRegion (*)(const uint8_t* image, int64_t size);

struct PictureKind {
  // Shown in the main window's list; with "file" appended it names the
  // registry class that carries the Explorer verbs ("Bmpfile").
  std::u16string_view caption;
  // The lower-cased extension without its dot.
  std::u16string_view typeKey;
  RegionRule findRegion;
  // The class Windows itself uses for the type, which carries the verbs too,
  // so they show whichever class the extension points to; empty when none.
  std::u16string_view systemClass;
};

// In the order the main window lists them.
extern const std::array<PictureKind, 3> PictureKinds;

// The kind with this type key or caption (exact match), or null.
const PictureKind* FindPictureKindByTypeKey(std::u16string_view typeKey);
const PictureKind* FindPictureKindByCaption(std::u16string_view caption);

// The lower-cased extension of the path without its dot ("jpg"), or empty.
std::u16string TypeKeyOf(const std::u16string& path);

// True when the type key names none of the picture kinds.
bool IsUnsupportedType(const std::u16string& typeKey);

// Where the payload of a file of this type lies: the kind's rule, or the
// whole file for a type key of no kind. Never reads past size.
PayloadRegion FindPayloadRegion(const uint8_t* image, int64_t size, const std::u16string& typeKey);

#include "transform/PictureLook.h"

#include <algorithm>

#include "platform/runtime/DecimalText.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FileSystem.h"
#include "text/UserTexts.h"
#include "transform/PayloadCheck.h"
#include "transform/PictureFrame.h"
#include "transform/PictureKinds.h"
#include "transform/PictureTransform.h"

PayloadLook LookAtPicture(const std::u16string& path) {
  const std::u16string typeKey = TypeKeyOf(path);
  const PictureKind* kind = FindPictureKindByTypeKey(typeKey);
  if (kind == nullptr) return PayloadLook::Unknown;
  try {
    // Read as the transformation reads it: the same refusals, long paths,
    // links followed.
    SourceFile source(path);
    PictureFrame frame;
    ReadPictureFrame(source, kind, frame);
    const PayloadRegion region = frame.region;
    const int64_t length = frame.PayloadLength();
    if (length < 0) return PayloadLook::Unknown;
    PayloadInspector inspector(typeKey, frame.size, region, frame.head, static_cast<size_t>(region.start),
                               frame.tail);
    // Read in pieces into memory kept from picture to picture: under Wine
    // fresh memory costs more than the read (a zeroed MiB 2.4 ms a picture,
    // 256 KiB 0.4 ms, measured; the read of the MiB about 0.4 ms).
    constexpr int64_t kPiece = 256 << 10;
    thread_local std::vector<uint8_t> piece(kPiece);
    const int64_t examined = std::min<int64_t>(length, PayloadInspector::kExaminedBytes);
    for (int64_t done = 0; done < examined;) {
      const size_t part = static_cast<size_t>(std::min<int64_t>(examined - done, kPiece));
      source.ReadAt(region.start + done, piece.data(), part);
      inspector.Feed(piece.data(), part);
      done += static_cast<int64_t>(part);
    }
    return inspector.Verdict();
  } catch (...) {
    // Unreadable now: said, in its own words, when the work reaches it.
  }
  return PayloadLook::Unknown;
}

Suspicion LookBeforePassword(const std::u16string& path, bool encrypt) {
  const PayloadLook look = LookAtPicture(path);
  if (encrypt && look == PayloadLook::Scrambled) return Suspicion::LooksEncrypted;
  if (!encrypt && look == PayloadLook::Plain) return Suspicion::LooksPlain;
  return Suspicion::None;
}

EarlyLook LookBeforePassword(const std::vector<std::u16string>& paths, bool encrypt) {
  EarlyLook look;
  for (const std::u16string& path : paths) {
    if (CheckListedPictureFile(path).empty() && FileIsReadOnly(path)) {
      ++look.readOnly;
      continue;
    }
    const Suspicion suspicion = LookBeforePassword(path, encrypt);
    if (suspicion == Suspicion::None) continue;
    look.suspicion = suspicion;  // one kind per action
    ++look.count;
  }
  return look;
}

std::u16string EarlyLookText(const EarlyLook& look) {
  if (look.readOnly == 1 && look.count == 0) return ReadOnlyPictureReason();
  if (look.readOnly > 0) return Say<Text::PicturesReadOnly>(look.readOnly);
  if (look.count == 0) return {};
  if (look.count == 1) return SuspicionText(look.suspicion);
  switch (look.suspicion) {
    case Suspicion::LooksEncrypted: return Say<Text::PicturesLookEncrypted>(look.count);
    case Suspicion::LooksPlain: return Say<Text::PicturesLookPlain>(look.count);
    case Suspicion::ResultScrambled: return Say<Text::PicturesResultScrambled>(look.count);
    case Suspicion::None: break;
  }
  return {};
}

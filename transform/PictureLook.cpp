#include "transform/PictureLook.h"

#include <algorithm>

#include "platform/runtime/DecimalText.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FileSystem.h"
#include "transform/PayloadCheck.h"
#include "transform/PictureFrame.h"
#include "transform/PictureKinds.h"
#include "transform/PictureTransform.h"

Suspicion LookBeforePassword(const std::u16string& path, bool encrypt) {
  const std::u16string typeKey = TypeKeyOf(path);
  const PictureKind* kind = FindPictureKindByTypeKey(typeKey);
  if (kind == nullptr) return Suspicion::None;
  try {
    // Read as the transformation reads it: the same refusals, long paths,
    // links followed.
    SourceFile source(path);
    PictureFrame frame;
    ReadPictureFrame(source, kind, frame);
    const PayloadRegion region = frame.region;
    const int64_t length = frame.PayloadLength();
    if (length < 0) return Suspicion::None;
    PayloadInspector inspector(typeKey, frame.size, region, frame.head, static_cast<size_t>(region.start),
                               frame.tail);
    std::vector<uint8_t> lead(static_cast<size_t>(std::min<int64_t>(length, PayloadInspector::kExaminedBytes)));
    source.ReadAt(region.start, lead.data(), lead.size());
    inspector.Feed(lead.data(), lead.size());
    const PayloadLook look = inspector.Verdict();
    if (encrypt && look == PayloadLook::Scrambled) return Suspicion::LooksEncrypted;
    if (!encrypt && look == PayloadLook::Plain) return Suspicion::LooksPlain;
  } catch (...) {
    // Unreadable now: said, in its own words, when the work reaches it.
  }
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
  if (look.readOnly > 0) return DecimalText(look.readOnly) + u" 张图片是只读的，不会被修改";
  if (look.count == 0) return {};
  const std::u16string text = SuspicionText(look.suspicion);
  if (look.count == 1) return text;
  // "这张图片…" becomes "N 张图片…".
  const std::u16string onePicture = u"这张图片";
  return DecimalText(look.count) + u" 张图片" +
         (text.rfind(onePicture, 0) == 0 ? text.substr(onePicture.size()) : text);
}

#include "transform/PictureTransform.h"

#include <algorithm>
#include <mutex>

#include "crypto/CipherContextLock.h"
#include "crypto/CipherStream.h"
#include "crypto/TextEntryPoints.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FileSystem.h"
#include "text/UserTexts.h"
#include "transform/PictureErrors.h"
#include "transform/PictureFrame.h"
#include "transform/PiecePipeline.h"
#include "transform/TransformGuard.h"

namespace {
// The first failing check's message, or the picture's kind.
struct FileCheck {
  std::u16string problem;
  const PictureKind* kind = nullptr;
};

// What a path that is no regular file is called, among many.
std::u16string ListedProblem(const PathLook& look) {
  switch (look.kind) {
    case PathKind::File: return {};
    case PathKind::Missing: return Say<Text::FileMissing>();
    case PathKind::Folder: return Say<Text::FolderNotPicture>();
    case PathKind::Pipe: return Say<Text::PipeNotPicture>();
    case PathKind::Socket: return Say<Text::SocketNotPicture>();
    case PathKind::Device: return Say<Text::DeviceNotPicture>();
    case PathKind::Special: return Say<Text::SpecialNotPicture>();
    case PathKind::Unknown: break;
  }
  return SystemErrorText(look.error);
}

FileCheck CheckFile(const std::u16string& path, bool listed) {
  if (listed) {
    if (std::u16string problem = ListedProblem(LookAtPath(path)); !problem.empty()) return {problem};
  } else if (!FileExists(path)) {
    return {Say<Text::FileMissing>()};
  }
  const PictureKind* kind = FindPictureKindByTypeKey(TypeKeyOf(path));
  if (kind == nullptr) return {Say<Text::UnsupportedFile>()};
  return {{}, kind};
}

bool CancelRequested(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }

// kind: null for a type of no kind, whose whole file is the payload. Up to
// the swap: a Written outcome leaves ready set. The caller holds
// CipherContextLock.
PictureOutcome PrepareKind(const std::u16string& path, const PictureKind* kind, bool encrypt,
                           std::string_view keyText, const TransformOptions& options, TransformRun& run,
                           std::unique_ptr<ReadyReplacement>& ready) {
  if (CancelRequested(options.cancel)) return PictureOutcome::Cancelled();
  auto sourceFile = std::make_unique<SourceFile>(path);
  SourceFile& source = *sourceFile;
  PictureFrame frame;
  ReadPictureFrame(source, kind, frame);
  const std::u16string typeKey = kind != nullptr ? std::u16string(kind->typeKey) : std::u16string();
  const PayloadRegion region = frame.region;
  const int64_t length = frame.PayloadLength();
  if (length < 0) {
    throw EInvalidPicture(Say<Text::TooShortForType>(path));
  }
  // The region starts within the head: its rules look no further.
  TransformGuard guard(encrypt, typeKey, frame.size, region, frame.head, frame.tail);

  auto replacementFile = std::make_unique<ReplacementFile>(source, &run.swept);
  ReplacementFile& replacement = *replacementFile;
  // Thrown between pieces to stop the stream; it never leaves this function.
  struct Stop {};
  bool cancelled = false;
  try {
    // The key text is ASCII (hexadecimal digits): its own ANSI bytes.
    CipherStream cipher(reinterpret_cast<const uint8_t*>(keyText.data()), keyText.size(), encrypt);
    int64_t done = 0;
    run.pipeline.Stream(source, replacement, region.start, length, CipherStream::kBlockSize,
               [&](int64_t, uint8_t* data, size_t count) {
                 if (CancelRequested(options.cancel)) throw Stop{};
                 guard.OnInput(data, count);
                 cipher.Run(data, count);
                 guard.OnOutput(data, count);
                 done += static_cast<int64_t>(count);
                 if (options.progress) options.progress(done, length);
               });
  } catch (const Stop&) {
    cancelled = true;
  }
  if (cancelled || CancelRequested(options.cancel)) return PictureOutcome::Cancelled();
  Suspicion doubt = Suspicion::None;
  const DoubtAction action = guard.Approve(keyText, options.answer, &doubt);
  if (action != DoubtAction::Write) {
    // A question a cancel ended leaves the file among the cancelled.
    if (CancelRequested(options.cancel)) return PictureOutcome::Cancelled();
    return action == DoubtAction::Skip ? PictureOutcome::Skipped(doubt) : PictureOutcome::Declined(doubt);
  }
  ready = std::make_unique<ReadyReplacement>(std::move(sourceFile), std::move(replacementFile));
  return PictureOutcome::Written();
}

// A single picture, on threads of its own, cipher contexts held throughout.
PictureOutcome TransformKind(const std::u16string& path, const PictureKind* kind, bool encrypt,
                             const PictureKey& key, const TransformOptions& options) {
  std::lock_guard<std::mutex> contexts(CipherContextLock());
  TransformRun run;
  std::unique_ptr<ReadyReplacement> ready;
  const PictureOutcome outcome = PrepareKind(path, kind, encrypt, key.Text(), options, run, ready);
  if (ready) ready->Commit(nullptr);
  return outcome;
}
}  // namespace

ReadyReplacement::ReadyReplacement(std::unique_ptr<SourceFile> source, std::unique_ptr<ReplacementFile> replacement)
    : source_(std::move(source)), replacement_(std::move(replacement)) {}

ReadyReplacement::~ReadyReplacement() = default;

void ReadyReplacement::Commit(PendingFolderFlushes* deferTo) { replacement_->Commit(deferTo); }

std::u16string CheckPictureFile(const std::u16string& path) { return CheckFile(path, false).problem; }

std::u16string CheckListedPictureFile(const std::u16string& path) { return CheckFile(path, true).problem; }

PictureOutcome TransformPicture(const std::u16string& path, bool encrypt, const std::u16string& password,
                                const TransformOptions& options) {
  // The caller keeps its own copy; this one goes as the key is made.
  std::u16string typed = password;
  const PictureKey key = PictureKey::TakeFrom(typed);
  return TransformKind(path, FindPictureKindByTypeKey(TypeKeyOf(path)), encrypt, key, options);
}

PictureOutcome PrepareListedPicture(const std::u16string& path, bool encrypt, const PictureKey& key,
                                    const TransformOptions& options, TransformRun& run,
                                    std::unique_ptr<ReadyReplacement>& ready) {
  ready.reset();
  const FileCheck check = CheckFile(path, true);
  if (!check.problem.empty()) return PictureOutcome::Failed(check.problem);
  try {
    std::lock_guard<std::mutex> contexts(CipherContextLock());
    return PrepareKind(path, check.kind, encrypt, key.Text(), options, run, ready);
  } catch (...) {
    ready.reset();
    return PictureOutcome::FailedWith(std::current_exception());
  }
}

PictureOutcome TransformListedPicture(const std::u16string& path, bool encrypt, const PictureKey& key,
                                      const TransformOptions& options) {
  const FileCheck check = CheckFile(path, true);
  if (!check.problem.empty()) return PictureOutcome::Failed(check.problem);
  try {
    return TransformKind(path, check.kind, encrypt, key, options);
  } catch (...) {
    return PictureOutcome::FailedWith(std::current_exception());
  }
}

#include "transform/PictureBatch.h"

#include <filesystem>
#include <system_error>

#include "platform/runtime/DecimalText.h"
#include "transform/PictureTransform.h"
#include "transform/ProgressScale.h"

namespace {
int64_t SizeOf(const std::u16string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(std::filesystem::path(path), error);
  return error ? 0 : static_cast<int64_t>(size);
}

bool CancelRequested(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }
}  // namespace

BatchSummary TransformPictures(const std::vector<std::u16string>& files, bool encrypt,
                               const std::u16string& password, BatchObserver& observer,
                               const std::atomic<bool>* cancel) {
  std::vector<int64_t> sizes;
  int64_t totalBytes = 0;
  for (const std::u16string& file : files) {
    sizes.push_back(SizeOf(file));
    totalBytes += sizes.back();
  }
  BatchSummary summary;
  int64_t finishedBytes = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::u16string& path = files[i];
    if (CancelRequested(cancel)) {
      summary.cancelled = true;
      summary.notDone = files.size() - i;
      break;
    }
    observer.FileStarting(i, path, totalBytes);
    TransformOptions options;
    options.cancel = cancel;
    // The payload's pieces count towards the file's bytes; the header and
    // trailer come with the last one.
    options.progress = [&](int64_t done, int64_t total) {
      observer.Advanced(finishedBytes + (total > 0 ? ScaleProgress(done, total, sizes[i]) : sizes[i]));
    };
    options.answer = [&](Suspicion suspicion) { return observer.WriteSuspicious(suspicion); };
    const PictureOutcome outcome = TransformListedPicture(path, encrypt, password, options);
    finishedBytes += sizes[i];
    observer.Advanced(finishedBytes);
    observer.FileFinished(i, path, outcome);
    switch (outcome.result) {
      case PictureResult::Written:
        ++summary.done;
        break;
      case PictureResult::Declined:
      case PictureResult::Failed:
        summary.failures.push_back({path, outcome.reason, outcome.result == PictureResult::Declined});
        break;
      case PictureResult::Cancelled:
        summary.cancelled = true;
        summary.notDone = files.size() - i;
        return summary;
    }
  }
  return summary;
}

std::u16string BatchSummaryText(const BatchSummary& summary, bool encrypt) {
  std::u16string text = DecimalText(summary.done) + (encrypt ? u" 个文件已加密，" : u" 个文件已解密，") +
                        DecimalText(summary.failures.size()) + u" 个失败";
  if (summary.cancelled) text += u"，" + DecimalText(summary.notDone) + u" 个已取消";
  return text;
}

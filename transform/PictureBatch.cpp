#include "transform/PictureBatch.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

#include "platform/runtime/Exceptions.h"
#include "transform/PictureProgress.h"
#include "transform/PictureTransform.h"

namespace {
int64_t SizeOf(const std::u16string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(std::filesystem::path(path), error);
  return error ? 0 : static_cast<int64_t>(size);
}

std::u16string Number(size_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// A failure from below our own code (a thread that could not start, ...):
// its text is the library's, shown only when it is plain ASCII.
std::u16string UnexpectedFailureReason(const std::exception& error) {
  std::u16string reason = u"出现意外错误，未作改动";
  const std::string detail = error.what();
  const bool ascii = !detail.empty() && std::all_of(detail.begin(), detail.end(), [](char c) {
    return c >= 0x20 && c < 0x7F;
  });
  if (ascii) reason += u"（" + std::u16string(detail.begin(), detail.end()) + u"）";
  return reason;
}
}  // namespace

BatchSummary TransformPictures(const std::vector<std::u16string>& files, bool encrypt,
                               const std::u16string& password, BatchObserver& observer) {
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
    if (observer.CancelRequested()) {
      summary.cancelled = true;
      summary.notDone = files.size() - i;
      break;
    }
    observer.FileStarting(i, path, totalBytes);
    std::u16string reason = CheckListedPictureFile(path);
    bool transformed = false;
    bool suspicious = false;
    if (reason.empty()) {
      Suspicion refused = Suspicion::None;
      const PieceProgress progress{
          [&](int64_t bytes) { observer.Advanced(finishedBytes + bytes); },
          observer.CancelFlag(),
          [&](Suspicion suspicion) {
            const bool write = observer.WriteSuspicious(suspicion);
            // A question a cancel ended leaves the file among the cancelled.
            if (!write && !observer.CancelRequested()) refused = suspicion;
            return write;
          }};
      try {
        transformed = TransformPictureWithProgress(path, encrypt, password, sizes[i], progress);
        suspicious = !transformed && refused != Suspicion::None;
        if (suspicious) reason = SuspicionText(refused) + u"，未改动";
      } catch (const Exception& error) {
        reason = error.Message();
      } catch (const std::bad_alloc&) {
        reason = u"内存不足";
      } catch (const std::exception& error) {
        reason = UnexpectedFailureReason(error);
      }
    }
    finishedBytes += sizes[i];
    observer.Advanced(finishedBytes);
    if (!reason.empty()) {
      summary.failures.push_back({path, reason, suspicious});
      observer.FileFailed(summary.failures.back());
    } else if (transformed) {
      ++summary.done;
      observer.FileDone(path);
    } else {
      summary.cancelled = true;
      summary.notDone = files.size() - i;
      break;
    }
  }
  return summary;
}

std::u16string BatchSummaryText(const BatchSummary& summary, bool encrypt) {
  std::u16string text = Number(summary.done) + (encrypt ? u" 个文件已加密，" : u" 个文件已解密，") +
                        Number(summary.failures.size()) + u" 个失败";
  if (summary.cancelled) text += u"，" + Number(summary.notDone) + u" 个已取消";
  return text;
}

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Utf.h"
#include "tests/support/TestFiles.h"
#include "crypto/CipherContextLock.h"
#include "tests/transform/OneMoreThread.h"
#include "tests/transform/TestKey.h"
#include "transform/PictureBatch.h"

using testfiles::Bytes;
using testfiles::Fixture;
using testfiles::PlainBmp;
using testfiles::ReadBytes;
using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
constexpr char16_t kMissing[] = u"missing.bmp";

// A front end that cancels during a chosen file's pieces or while asked,
// declines every suspicious result, and watches the progress and outcomes.
class FakeFrontEnd : public BatchObserver {
 public:
  void FileStarting(size_t index, const std::u16string&, int64_t totalBytes) override {
    index_ = static_cast<int>(index);
    totalBytes_ = totalBytes;
  }
  void Advanced(int64_t bytesDone) override {
    EXPECT_GE(bytesDone, lastAdvanced_);
    EXPECT_LE(bytesDone, totalBytes_);
    lastAdvanced_ = bytesDone;
    if (index_ == cancelDuring) cancel_ = true;
  }
  void FileFinished(size_t index, const std::u16string&, const PictureOutcome& outcome) override {
    // In the files' order, each once it has started: a swapped picture is
    // told once its rename is durable, which may be after the next started.
    EXPECT_EQ(static_cast<int>(index), reported_++);
    EXPECT_LE(static_cast<int>(index), index_);
    static const char kLetters[] = {'W', 'D', 'C', 'F'};
    outcomes += kLetters[static_cast<int>(outcome.result)];
    if (outcome.result == PictureResult::Declined || outcome.result == PictureResult::Failed) {
      failed.push_back(outcome);
#ifndef _WIN32
      threadLimit.reset();
#endif
    }
  }
  DoubtAnswer Ask(const DoubtQuestion&) override {
    // Asked in the middle of a transformation: the cipher contexts are ours.
    contextsHeldWhenAsked = !std::async(std::launch::async, [] {
                               std::unique_lock<std::mutex> lock(CipherContextLock(), std::try_to_lock);
                               return lock.owns_lock();
                             }).get();
    if (cancelWhenAsked) cancel_ = true;
    return {DoubtAction::Refuse, false};
  }
  const std::atomic<bool>* Cancel() const { return &cancel_; }

  int cancelDuring = -1;
  bool cancelWhenAsked = false;
  std::vector<PictureOutcome> failed;
  std::string outcomes;  // a letter per file reported: Written, Declined, Cancelled, Failed
  bool contextsHeldWhenAsked = false;
#ifndef _WIN32
  std::optional<OneMoreThread> threadLimit;  // lifted at the first failure
#endif

 private:
  std::atomic<bool> cancel_{false};
  int index_ = -1;
  int reported_ = 0;
  int64_t totalBytes_ = 0;
  int64_t lastAdvanced_ = 0;
};

struct BatchCase {
  const char* what;
  std::vector<const char16_t*> files;  // fixtures copied in, or kMissing
  int cancelDuring;
  bool cancelWhenAsked;
  size_t done, failed, suspicious, notDone;
  const char16_t* text;
  const char* written;   // per file: 'w' written, 'k' kept as it was
  const char* outcomes;  // per file reported: 'W'ritten, 'D'eclined, 'C'ancelled, 'F'ailed
  const char* listed;    // per file in the summary's list: 'D'one, 'F'ailed, 'C'ancelled, 'N'ot done
};

const BatchCase kCases[] = {
    {"every file done", {u"photo.bmp", u"photo.png"}, -1, false, 2, 0, 0, 0, u"2 个文件已加密，0 个失败", "ww", "WW", "DD"},
    {"a missing file fails, the rest go on", {u"photo.bmp", kMissing, u"photo.png"}, -1, false, 2, 1, 0, 0,
     u"2 个文件已加密，1 个失败", "wkw", "WFW", "DFD"},
    {"a suspicious file declined", {u"photo-vornik.png", u"photo.bmp"}, -1, false, 1, 1, 1, 0,
     u"1 个文件已加密，1 个失败", "kw", "DW", "FD"},
    {"a cancel during the first of two", {u"photo.bmp", u"photo.png"}, 0, false, 0, 0, 0, 2,
     u"0 个文件已加密，0 个失败，1 个已取消，1 个未处理", "kk", "C", "CN"},
    {"a cancel during the second of three", {u"photo.bmp", u"photo.png", u"photo.jpg"}, 1, false, 1, 0, 0, 2,
     u"1 个文件已加密，0 个失败，1 个已取消，1 个未处理", "wkk", "WC", "DCN"},
    {"a cancel while asked about the first of two", {u"photo-vornik.png", u"photo.bmp"}, -1, true, 0, 0, 0, 2,
     u"0 个文件已加密，0 个失败，1 个已取消，1 个未处理", "kk", "C", "CN"},
    {"a failure, then a cancel", {kMissing, u"photo.bmp", u"photo.png"}, 1, false, 0, 1, 0, 2,
     u"0 个文件已加密，1 个失败，1 个已取消，1 个未处理", "kkk", "FC", "FCN"},
};

TEST(TransformPictures, CountsWhatWasDoneFailedAndLeftAlone) {
  for (const BatchCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::u16string> paths;
    std::vector<Bytes> before;
    for (size_t i = 0; i < c.files.size(); ++i) {
      // Distinct names: a file may be listed twice as a fixture.
      const std::u16string name = std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"-" + c.files[i];
      paths.push_back(U16(dir / name));
      if (std::u16string(c.files[i]) != kMissing) std::filesystem::copy_file(Fixture(c.files[i]), dir / name);
      before.push_back(std::u16string(c.files[i]) != kMissing ? ReadBytes(dir / name) : Bytes{});
    }
    FakeFrontEnd frontEnd;
    frontEnd.cancelDuring = c.cancelDuring;
    frontEnd.cancelWhenAsked = c.cancelWhenAsked;
    const BatchSummary summary = TransformPictures(paths, true, KeyOf(u"vornik"), frontEnd, frontEnd.Cancel());

    EXPECT_EQ(summary.done, c.done);
    EXPECT_EQ(summary.failures.size(), c.failed);
    size_t suspicious = 0;
    for (const BatchFailure& failure : summary.failures) suspicious += failure.suspicious ? 1 : 0;
    EXPECT_EQ(suspicious, c.suspicious);
    EXPECT_EQ(summary.cancelled, c.notDone > 0);
    EXPECT_EQ(summary.notDone, c.notDone);
    EXPECT_EQ(frontEnd.failed.size(), c.failed);
    EXPECT_EQ(frontEnd.outcomes, c.outcomes);
    for (size_t i = 0; i < frontEnd.failed.size() && i < summary.failures.size(); ++i) {
      EXPECT_EQ(summary.failures[i].reason, frontEnd.failed[i].reason);
      EXPECT_EQ(summary.failures[i].suspicious, frontEnd.failed[i].result == PictureResult::Declined);
      if (frontEnd.failed[i].result == PictureResult::Declined) {
        EXPECT_EQ(frontEnd.failed[i].suspicion, Suspicion::LooksEncrypted);
      }
    }
    EXPECT_EQ(frontEnd.contextsHeldWhenAsked, c.suspicious > 0 || c.cancelWhenAsked);
    EXPECT_EQ(Utf16ToUtf8(BatchSummaryText(summary, true)), Utf16ToUtf8(c.text));
    // The summary's list: every file, in order, with the text it shows.
    ASSERT_EQ(summary.outcomes.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      const BatchFileOutcome& listed = summary.outcomes[i];
      EXPECT_EQ(listed.path, paths[i]);
      const std::string text = Utf16ToUtf8(BatchFileOutcomeText(listed, true));
      switch (c.listed[i]) {
        case 'D': EXPECT_EQ(text, "已加密") << "file " << i; break;
        case 'F': EXPECT_EQ(text, "失败（" + Utf16ToUtf8(listed.reason) + "）") << "file " << i; break;
        case 'C': EXPECT_EQ(text, "已取消") << "file " << i; break;
        default: EXPECT_EQ(text, "未处理") << "file " << i; break;
      }
      EXPECT_EQ(listed.reason.empty(), c.listed[i] != 'F') << "file " << i;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
      if (std::u16string(c.files[i]) == kMissing) continue;
      EXPECT_EQ(ReadBytes(paths[i]) != before[i], c.written[i] == 'w') << "file " << i;
    }
  }
}

// A front end that answers every doubt the same way, for this file or for the
// rest of the batch, and counts the questions.
class DecidingFrontEnd : public BatchObserver {
 public:
  DecidingFrontEnd(DoubtAction answer, bool forTheRest) : decision_{answer, forTheRest} {}
  DoubtAnswer Ask(const DoubtQuestion& question) override {
    asked.push_back(question.index);
    suspicions.push_back(question.suspicion);
    return decision_;
  }
  void FileFinished(size_t, const std::u16string&, const PictureOutcome& outcome) override {
    results.push_back(outcome.result);
  }
  std::vector<size_t> asked;
  std::vector<Suspicion> suspicions;
  std::vector<PictureResult> results;

 private:
  DoubtAnswer decision_;
};

// Three encrypted pictures around a plain one: a decision for the rest is
// asked once and holds for the later files with the same doubt; a skip
// leaves the file as it was and is no failure; a Write writes them all.
TEST(TransformPictures, ADoubtDecidedForTheRestIsAskedOnceAndASkipIsNoFailure) {
  const struct {
    const char* what;
    DoubtAction answer;
    bool forTheRest;
    std::vector<size_t> asked;
    size_t done, skipped, failed;
    const char16_t* text;
  } cases[] = {
      {"skip for the rest", DoubtAction::Skip, true, {0}, 1, 3, 0, u"1 个文件已加密，3 个已跳过，0 个失败"},
      {"skip each", DoubtAction::Skip, false, {0, 2, 3}, 1, 3, 0, u"1 个文件已加密，3 个已跳过，0 个失败"},
      {"refuse for the rest", DoubtAction::Refuse, true, {0}, 1, 0, 3, u"1 个文件已加密，3 个失败"},
      {"write for the rest", DoubtAction::Write, true, {0}, 4, 0, 0, u"4 个文件已加密，0 个失败"},
  };
  const std::vector<const char16_t*> fixtures = {u"photo-vornik.png", u"photo.bmp", u"photo-vornik.jpg",
                                                 u"photo-vornik.bmp"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::u16string> paths;
    for (size_t i = 0; i < fixtures.size(); ++i) {
      const std::u16string name = std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"-" + fixtures[i];
      std::filesystem::copy_file(Fixture(fixtures[i]), dir / name);
      paths.push_back(U16(dir / name));
    }
    DecidingFrontEnd frontEnd(c.answer, c.forTheRest);
    const BatchSummary summary = TransformPictures(paths, true, KeyOf(u"vornik"), frontEnd);
    EXPECT_EQ(frontEnd.asked, c.asked);
    for (Suspicion suspicion : frontEnd.suspicions) EXPECT_EQ(suspicion, Suspicion::LooksEncrypted);
    EXPECT_EQ(summary.done, c.done);
    EXPECT_EQ(summary.skipped.size(), c.skipped);
    EXPECT_EQ(summary.failures.size(), c.failed);
    EXPECT_EQ(Utf16ToUtf8(BatchSummaryText(summary, true)), Utf16ToUtf8(c.text));
    for (size_t i : {size_t{0}, size_t{2}, size_t{3}}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(ReadBytes(paths[i]) == ReadBytes(Fixture(fixtures[i])), c.answer != DoubtAction::Write);
      if (c.skipped > 0) {
        EXPECT_EQ(frontEnd.results[i], PictureResult::Skipped);
        EXPECT_EQ(Utf16ToUtf8(BatchFileOutcomeText(summary.outcomes[i], true)), "已跳过（这张图片似乎已经加密过）");
      }
    }
    EXPECT_EQ(ReadBytes(paths[1]), ReadBytes(Fixture(u"photo-vornik.bmp")));
  }
}

// A front end that answers each kind of doubt its own way.
class PerKindFrontEnd : public BatchObserver {
 public:
  explicit PerKindFrontEnd(std::map<Suspicion, DoubtAnswer> decisions) : decisions_(std::move(decisions)) {}
  DoubtAnswer Ask(const DoubtQuestion& question) override {
    asked.push_back({question.index, question.suspicion});
    return decisions_.at(question.suspicion);
  }
  std::vector<std::pair<size_t, Suspicion>> asked;

 private:
  std::map<Suspicion, DoubtAnswer> decisions_;
};

// An answer for the rest holds for the later files with the same doubt only:
// "write them all" said of a plain picture to decrypt does not write a
// picture that a wrong password would scramble, unasked.
TEST(TransformPictures, AnAnswerForTheRestHoldsOnlyForTheSameDoubt) {
  constexpr Suspicion kPlain = Suspicion::LooksPlain;
  constexpr Suspicion kWrong = Suspicion::ResultScrambled;
  const struct {
    const char* what;
    std::vector<const char16_t*> fixtures;  // decrypted with a password they were not encrypted with
    std::map<Suspicion, DoubtAnswer> decisions;
    std::vector<std::pair<size_t, Suspicion>> asked;
    const char* written;  // per file: 'w' written, 'k' kept as it was
  } cases[] = {
      {"write the plain ones for the rest, then a wrong password",
       {u"photo.bmp", u"photo-vornik.jpg", u"photo.png"},
       {{kPlain, {DoubtAction::Write, true}}, {kWrong, {DoubtAction::Refuse, false}}},
       {{0, kPlain}, {1, kWrong}},
       "wkw"},
      {"skip the plain ones for the rest, then a wrong password",
       {u"photo.bmp", u"photo-vornik.jpg", u"photo.png"},
       {{kPlain, {DoubtAction::Skip, true}}, {kWrong, {DoubtAction::Write, false}}},
       {{0, kPlain}, {1, kWrong}},
       "kwk"},
      {"refuse the wrong passwords for the rest, then a plain one",
       {u"photo-vornik.jpg", u"photo.bmp", u"photo-vornik.bmp"},
       {{kWrong, {DoubtAction::Refuse, true}}, {kPlain, {DoubtAction::Write, false}}},
       {{0, kWrong}, {1, kPlain}},
       "kwk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::u16string> paths;
    for (size_t i = 0; i < c.fixtures.size(); ++i) {
      const std::u16string name = std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"-" + c.fixtures[i];
      std::filesystem::copy_file(Fixture(c.fixtures[i]), dir / name);
      paths.push_back(U16(dir / name));
    }
    PerKindFrontEnd frontEnd(c.decisions);
    TransformPictures(paths, false, KeyOf(u"Vornik"), frontEnd);
    EXPECT_EQ(frontEnd.asked, c.asked);
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(ReadBytes(paths[i]) != ReadBytes(Fixture(c.fixtures[i])), c.written[i] == 'w') << "file " << i;
    }
  }
}

TEST(DecideDoubtUnasked, SkipsWhatIsAlreadyThereRefusesAWrongLookingDecryptionAndForceWrites) {
  const struct {
    Suspicion suspicion;
    bool force;
    DoubtAction answer;
  } cases[] = {
      {Suspicion::LooksEncrypted, false, DoubtAction::Skip},  {Suspicion::LooksPlain, false, DoubtAction::Skip},
      {Suspicion::ResultScrambled, false, DoubtAction::Refuse}, {Suspicion::LooksEncrypted, true, DoubtAction::Write},
      {Suspicion::LooksPlain, true, DoubtAction::Write},      {Suspicion::ResultScrambled, true, DoubtAction::Write},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.suspicion) * 2 + c.force);
    EXPECT_EQ(DecideDoubtUnasked(c.suspicion, c.force).action, c.answer);
  }
}

#ifndef _WIN32
// A failure that is not one of ours (here the system refusing a thread the
// transformation needs: a picture of several chunks streams on threads)
// fails that file with a reason and no change; the batch goes on with the
// next.
TEST(TransformPictures, AFailureFromBelowOurCodeFailsOnlyItsFile) {
  TempDir dir;
  const std::vector<std::u16string> paths = {U16(dir / u"a.bmp"), U16(dir / u"b.png")};
  const Bytes large = PlainBmp((size_t{3} << 20) + 54, 1);
  WriteBytes(dir / u"a.bmp", large);
  std::filesystem::copy_file(Fixture(u"photo.png"), dir / u"b.png");
  FakeFrontEnd frontEnd;
  frontEnd.threadLimit.emplace();
  BatchSummary summary;
  EXPECT_NO_THROW(summary = TransformPictures(paths, true, KeyOf(u"vornik"), frontEnd, frontEnd.Cancel()));
  frontEnd.threadLimit.reset();
  ASSERT_EQ(summary.failures.size(), 1u);
  EXPECT_EQ(summary.failures[0].path, paths[0]);
  const std::u16string reason = summary.failures[0].reason;
  EXPECT_EQ(reason.rfind(u"出现意外错误，未作改动", 0), 0u) << Utf16ToUtf8(reason);
  EXPECT_EQ(ReadBytes(dir / u"a.bmp"), large);
  EXPECT_EQ(summary.done, 1u);
  EXPECT_EQ(ReadBytes(dir / u"b.png"), ReadBytes(Fixture(u"photo-vornik.png")));
  EXPECT_EQ(dir.Entries().size(), 2u);
}
#endif
}  // namespace

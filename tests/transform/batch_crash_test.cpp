// A batch of pictures stopped at any step, by a kill or by the disk being
// slow, against what a crash must leave: every picture whole, its old content
// or its new, and none told done before its rename is durable. Natively: the
// runs are held at their steps with SIGSTOP, never raced.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/Utf.h"
#include "tests/support/TestFiles.h"
#include "tests/transform/TestKey.h"
#include "transform/PictureBatch.h"

using testfiles::Bytes;
using testfiles::PlainBmp;
using testfiles::Fixture;
using testfiles::ReadBytes;
using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
struct Picture {
  std::u16string name;
  Bytes old;
};

std::vector<Picture> Pictures() {
  return {{u"a.bmp", PlainBmp(20'000, 1)},
          {u"b.png", ReadBytes(Fixture(u"photo.png"))},
          {u"c.bmp", PlainBmp(700'001, 2)},
          {u"d.jpg", ReadBytes(Fixture(u"photo.jpg"))},
          {u"e.bmp", PlainBmp((size_t{3} << 19) + 77, 3)},
          {u"f.bmp", PlainBmp(300'000, 4)}};
}

std::vector<std::u16string> Lay(const std::vector<Picture>& pictures, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::u16string> paths;
  for (const Picture& picture : pictures) {
    WriteBytes(folder / picture.name, picture.old);
    paths.push_back(U16(folder / picture.name));
  }
  return paths;
}

// Steps are the file steps on every thread and the batch's progress between
// pieces; the run stops itself at the chosen one.
std::atomic<long> stepsTaken{0};
long stopAt = 0;  // never, when 0

void TakeStep() {
  if (++stepsTaken == stopAt) raise(SIGSTOP);
}

int CountStep(FileStep) {
  TakeStep();
  return 0;
}

// Writes every result, and tells each picture done through doneFd.
class Stepping : public BatchObserver {
 public:
  explicit Stepping(int doneFd = -1) : doneFd_(doneFd) {}
  void Advanced(int64_t) override { TakeStep(); }
  void FileFinished(size_t index, const std::u16string&, const PictureOutcome& outcome) override {
    if (!outcome.IsWritten()) return;
    ++written;
    const uint8_t told = static_cast<uint8_t>(index);
    if (doneFd_ >= 0 && write(doneFd_, &told, 1) != 1) _exit(3);
  }
  DoubtAnswer Ask(const DoubtQuestion&) override { return {DoubtAction::Write, false}; }
  size_t written = 0;

 private:
  int doneFd_;
};

TEST(TransformPictures, ABatchKilledAtAnyStepLeavesEveryPictureOldOrNew) {
  TempDir dir;
  const std::vector<Picture> pictures = Pictures();
  const FileStepHook previous = SetFileStepHook(CountStep);
  // The new contents, and how many steps a whole run takes.
  stepsTaken = 0;
  stopAt = 0;
  const std::vector<std::u16string> expected = Lay(pictures, dir / u"expected");
  Stepping whole;
  TransformPictures(expected, true, KeyOf(u"vornik"), whole);
  ASSERT_EQ(whole.written, pictures.size());
  const long steps = stepsTaken;
  std::vector<Bytes> changed;
  for (const std::u16string& path : expected) changed.push_back(ReadBytes(path));

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> anyStep(1, steps);
  size_t killed = 0, oldSeen = 0, newSeen = 0;
  for (int round = 0; round < 16; ++round) {
    const long stop = anyStep(random);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", stopped at step " + std::to_string(stop) + " of " +
                 std::to_string(steps));
    const std::vector<std::u16string> paths = Lay(pictures, dir / (u"round" + std::u16string(1, static_cast<char16_t>(u'a' + round))));
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t run = fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
      close(told[0]);
      stepsTaken = 0;
      stopAt = stop;
      Stepping stepping(told[1]);
      TransformPictures(paths, true, KeyOf(u"vornik"), stepping);
      _exit(stepping.written == paths.size() ? 0 : 4);
    }
    close(told[1]);
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, WUNTRACED), run);
    // A run's pieces may be written in fewer steps than the first run's: it
    // then ends before the chosen one, every picture changed.
    const bool stopped = WIFSTOPPED(status);
    if (stopped) {
      kill(run, SIGKILL);
      ASSERT_EQ(waitpid(run, &status, 0), run);
      ++killed;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::set<size_t> done;
    uint8_t index = 0;
    while (read(told[0], &index, 1) == 1) done.insert(index);
    close(told[0]);
    for (size_t i = 0; i < paths.size(); ++i) {
      const Bytes now = ReadBytes(paths[i]);
      const bool isOld = now == pictures[i].old, isNew = now == changed[i];
      EXPECT_TRUE(isOld || isNew) << "picture " << i << " is neither old nor new";
      if (done.count(i) != 0 || !stopped) {
        EXPECT_TRUE(isNew) << "picture " << i << " told done, not new";
      }
      oldSeen += isOld ? 1 : 0;
      newSeen += isNew ? 1 : 0;
    }
  }
  SetFileStepHook(previous);
  // The draws reached into the run, not only past its end.
  EXPECT_GT(killed, 0u);
  EXPECT_GT(oldSeen, 0u);
  EXPECT_GT(newSeen, 0u);
}

// The swaps are held until several pictures wait behind the first, as when
// the disk is slower than the cipher.
std::mutex held;
std::condition_variable heldChanged;
int started = -1;
int swaps = 0, flushes = 0, swapsFlushed = 0;
bool waitedInVain = false;

int HoldFirstSwap(FileStep step) {
  std::unique_lock<std::mutex> lock(held);
  if (step == FileStep::Swap) {
    if (swaps == 0) {
      waitedInVain = !heldChanged.wait_for(lock, std::chrono::minutes(2), [] { return started >= 3; });
    }
    ++swaps;
  } else if (step == FileStep::FolderFlush) {
    // Called before the flush, on the thread that then reports: every swap
    // so far is covered by it.
    ++flushes;
    swapsFlushed = swaps;
  }
  return 0;
}

class Watching : public BatchObserver {
 public:
  void FileStarting(size_t index, const std::u16string&, int64_t) override {
    std::lock_guard<std::mutex> lock(held);
    started = static_cast<int>(index);
    heldChanged.notify_all();
  }
  void FileFinished(size_t, const std::u16string&, const PictureOutcome& outcome) override {
    EXPECT_TRUE(outcome.IsWritten()) << Utf16ToUtf8(outcome.reason);
    std::lock_guard<std::mutex> lock(held);
    ++told;
    EXPECT_LE(told, swapsFlushed) << "a picture told done before a flush of its folder";
  }
  DoubtAnswer Ask(const DoubtQuestion&) override { return {DoubtAction::Write, false}; }
  int told = 0;
};

TEST(TransformPictures, APictureIsToldDoneOnceItsFolderIsFlushedAndRenamesShareFlushes) {
  TempDir dir;
  std::vector<Picture> pictures = Pictures();
  pictures.pop_back();
  const std::vector<std::u16string> paths = Lay(pictures, dir.Path());
  const FileStepHook previous = SetFileStepHook(HoldFirstSwap);
  Watching watching;
  const BatchSummary summary = TransformPictures(paths, true, KeyOf(u"vornik"), watching);
  SetFileStepHook(previous);
  EXPECT_FALSE(waitedInVain);
  EXPECT_EQ(summary.done, pictures.size());
  EXPECT_EQ(watching.told, static_cast<int>(pictures.size()));
  EXPECT_EQ(swaps, static_cast<int>(pictures.size()));
  // The first three renames, made while the later ones waited, share one.
  EXPECT_LE(flushes, static_cast<int>(pictures.size()) - 2);
  EXPECT_EQ(swapsFlushed, swaps);
}

// The first picture's folder flush is held while the run goes on to the next
// picture, hands it over and takes what is finished: the first picture is not
// done until its flush is over, so nothing may be told meanwhile. The run
// waits at the second picture's start until the flush is held, so that the
// first flush covers the first picture alone.
std::mutex flushHold;
std::condition_variable flushHoldChanged;
int picturesStarted = 0;
bool flushHeld = false, flushWasHeld = false;
bool flushNeverHeld = false, runNeverWentOn = false;
int toldWhileFlushHeld = 0;

int HoldFirstFolderFlush(FileStep step) {
  if (step != FileStep::FolderFlush) return 0;
  std::unique_lock<std::mutex> lock(flushHold);
  if (flushWasHeld) return 0;
  flushWasHeld = flushHeld = true;
  flushHoldChanged.notify_all();
  // The third start comes after the second picture was handed over and the
  // finished ones taken.
  runNeverWentOn = !flushHoldChanged.wait_for(lock, std::chrono::minutes(1), [] { return picturesStarted >= 3; });
  flushHeld = false;
  return 0;
}

class WatchingHeldFlush : public BatchObserver {
 public:
  void FileStarting(size_t index, const std::u16string&, int64_t) override {
    std::unique_lock<std::mutex> lock(flushHold);
    ++picturesStarted;
    flushHoldChanged.notify_all();
    if (index == 1) {
      flushNeverHeld = !flushHoldChanged.wait_for(lock, std::chrono::minutes(1), [] { return flushWasHeld; });
    }
  }
  void FileFinished(size_t, const std::u16string&, const PictureOutcome& outcome) override {
    EXPECT_TRUE(outcome.IsWritten()) << Utf16ToUtf8(outcome.reason);
    std::lock_guard<std::mutex> lock(flushHold);
    if (flushHeld) ++toldWhileFlushHeld;
  }
  DoubtAnswer Ask(const DoubtQuestion&) override { return {DoubtAction::Write, false}; }
};

TEST(TransformPictures, NoPictureIsToldDoneWhileTheFlushOfItsFolderIsHeld) {
  TempDir dir;
  std::vector<Picture> pictures = Pictures();
  pictures.resize(3);
  const std::vector<std::u16string> paths = Lay(pictures, dir.Path());
  const FileStepHook previous = SetFileStepHook(HoldFirstFolderFlush);
  WatchingHeldFlush watching;
  const BatchSummary summary = TransformPictures(paths, true, KeyOf(u"vornik"), watching);
  SetFileStepHook(previous);
  EXPECT_FALSE(flushNeverHeld) << "no folder flush within a minute of the first swap";
  EXPECT_FALSE(runNeverWentOn) << "the run did not go on while the flush was held";
  EXPECT_EQ(toldWhileFlushHeld, 0) << "a picture was told done before the flush of its folder";
  EXPECT_EQ(summary.done, pictures.size());
}
}  // namespace
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"
#include "transform/BatchRules.h"
#include "transform/BatchRun.h"
#include "transform/PictureKey.h"

using testfiles::Fixture;
using testfiles::ReadBytes;
using testfiles::TempDir;
using testfiles::U16;

namespace {
constexpr auto kLongestWait = std::chrono::seconds(60);

// The window's side of a run: woken by the worker, it answers each question
// from a script and watches for the end, every wait bounded.
class ScriptedWindow {
 public:
  // Letters: y / n this file, Y / N for the rest, c cancels while asked.
  explicit ScriptedWindow(std::string script) : script_(std::move(script)) {}

  std::function<void()> Wake() {
    return [this] {
      std::lock_guard<std::mutex> lock(mutex_);
      ++wakes_;
      woken_.notify_all();
    };
  }

  // Until the run has finished; false when it neither asks nor finishes
  // within the bound.
  bool Answer(BatchRun& run) {
    for (;;) {
      // Counted before looking, so that a wake-up in between is not missed.
      const size_t seen = Wakes();
      if (run.Snapshot().finished) return true;
      if (const std::optional<DoubtQuestion> question = run.PendingQuestion()) {
        asked.push_back(*question);
        const char letter = next_ < script_.size() ? script_[next_++] : '?';
        if (letter == 'c') {
          run.Cancel();
        } else {
          const bool yes = letter == 'y' || letter == 'Y';
          run.Answer({yes ? DoubtAction::Write : question->onNo, letter == 'Y' || letter == 'N'});
        }
        continue;
      }
      std::unique_lock<std::mutex> lock(mutex_);
      if (!woken_.wait_for(lock, kLongestWait, [&] { return wakes_ != seen; })) return false;
    }
  }

  std::vector<DoubtQuestion> asked;

 private:
  size_t Wakes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return wakes_;
  }

  std::string script_;
  size_t next_ = 0;
  std::mutex mutex_;
  std::condition_variable woken_;
  size_t wakes_ = 0;
};

char Letter(BatchFileState state, const std::u16string& reason) {
  switch (state) {
    case BatchFileState::Done: return 'W';
    case BatchFileState::Skipped: return 'S';
    case BatchFileState::Failed: return reason.empty() ? '?' : 'D';
    case BatchFileState::Cancelled: return 'C';
    case BatchFileState::NotDone: break;
  }
  return 'N';
}

// Encrypted with "vornik": the -vornik fixtures look encrypted already;
// decrypted with "Vornik" they look scrambled (a wrong password), and the
// plain ones look plain.
struct File {
  const char16_t* fixture;
  bool fromFolder;
};

struct RunCase {
  const char* what;
  bool encrypt;
  const char16_t* password;
  std::vector<File> files;
  std::string script;
  std::vector<size_t> asked;  // the files asked about, in order
  std::string offered;        // per question: 'r' offers "for the rest", '-' not
  std::string onNo;           // per question: 'S'kip or 'R'efuse
  std::string outcomes;       // per file: Written, Skipped, Declined, Cancelled, Not done
};

const RunCase kRunCases[] = {
    {"No to each among many skips each", true, u"vornik",
     {{u"photo-vornik.png", false}, {u"photo.bmp", false}, {u"photo-vornik.jpg", false}, {u"photo-vornik.bmp", false}},
     "nnn", {0, 2, 3}, "rr-", "SSS", "SWSS"},
    {"No for the rest is asked once", true, u"vornik",
     {{u"photo-vornik.png", false}, {u"photo.bmp", false}, {u"photo-vornik.jpg", false}, {u"photo-vornik.bmp", false}},
     "N", {0}, "r", "S", "SWSS"},
    {"Yes for the rest writes the rest unasked", true, u"vornik",
     {{u"photo-vornik.png", false}, {u"photo-vornik.jpg", false}, {u"photo-vornik.bmp", false}},
     "Y", {0}, "r", "S", "WWW"},
    {"Yes to one, then No", true, u"vornik",
     {{u"photo-vornik.png", false}, {u"photo-vornik.jpg", false}, {u"photo-vornik.bmp", false}},
     "yny", {0, 1, 2}, "rr-", "SSS", "WSW"},
    {"a picture alone is refused on No", true, u"vornik", {{u"photo-vornik.png", false}}, "n", {0}, "-", "R", "D"},
    {"a picture alone written on Yes", true, u"vornik", {{u"photo-vornik.png", false}}, "y", {0}, "-", "R", "W"},
    {"a cancel while asked about the second", true, u"vornik",
     {{u"photo.bmp", false}, {u"photo-vornik.png", false}, {u"photo-vornik.jpg", false}},
     "c", {1}, "r", "S", "WCN"},
    {"a cancel while asked about the first", true, u"vornik",
     {{u"photo-vornik.png", false}, {u"photo.bmp", false}, {u"photo-vornik.jpg", false}},
     "c", {0}, "r", "S", "CNN"},
    {"a folder's pictures are not asked about", true, u"vornik",
     {{u"photo-vornik.png", true}, {u"photo-vornik.jpg", false}, {u"photo.bmp", true}, {u"photo-vornik.bmp", true}},
     "n", {1}, "r", "S", "SSWS"},
    {"an answer for the rest holds for a folder's later pictures too", true, u"vornik",
     {{u"photo-vornik.png", false}, {u"photo-vornik.jpg", true}, {u"photo-vornik.bmp", false}},
     "Y", {0}, "r", "S", "WWW"},
    {"a folder's plain picture skipped, its wrong password refused, unasked", false, u"Vornik",
     {{u"photo.bmp", true}, {u"photo-vornik.jpg", true}, {u"photo.png", true}},
     "", {}, "", "", "SDS"},
    {"for the rest holds for the same doubt only", false, u"Vornik",
     {{u"photo.bmp", false}, {u"photo-vornik.jpg", false}, {u"photo.png", false}, {u"photo-vornik.bmp", false}},
     "Nnn", {0, 1, 3}, "rr-", "SSS", "SSSS"},
};

// Answer sequences, "for the rest", a cancel while asked and a folder's
// pictures beside named ones, through the worker the window runs: what is
// asked, what is offered, and what becomes of every file. The run makes its
// key once and wipes the password it was given at once.
TEST(BatchRun, AnswersDecideEveryFilesOutcome) {
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::u16string> paths;
    std::set<std::u16string> fromFolders;
    for (size_t i = 0; i < c.files.size(); ++i) {
      const std::u16string name = std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"-" + c.files[i].fixture;
      std::filesystem::copy_file(Fixture(c.files[i].fixture), dir / name);
      paths.push_back(U16(dir / name));
      if (c.files[i].fromFolder) fromFolders.insert(paths.back());
    }
    ScriptedWindow window(c.script);
    std::u16string password = c.password;
    const char16_t* typed = password.data();
    const size_t typedLength = password.size();
    const size_t derivedBefore = PictureKey::DerivedSoFar();
    BatchSummary summary;
    {
      BatchRun run(paths, c.encrypt, password, window.Wake(), fromFolders);
      for (size_t i = 0; i < typedLength; ++i) ASSERT_EQ(typed[i], u'\0') << "password character " << i;
      ASSERT_TRUE(window.Answer(run)) << "the run neither asked nor finished within "
                                      << kLongestWait.count() << " s";
      summary = run.Snapshot().summary;
    }
    EXPECT_EQ(PictureKey::DerivedSoFar() - derivedBefore, 1u);

    std::vector<size_t> asked;
    std::string offered;
    std::string onNo;
    for (const DoubtQuestion& question : window.asked) {
      asked.push_back(question.index);
      offered += question.offerForTheRest ? 'r' : '-';
      onNo += question.onNo == DoubtAction::Skip ? 'S' : question.onNo == DoubtAction::Refuse ? 'R' : 'W';
      EXPECT_EQ(question.path, paths[question.index]);
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(onNo, c.onNo);
    std::string outcomes;
    ASSERT_EQ(summary.outcomes.size(), paths.size());
    for (const BatchFileOutcome& outcome : summary.outcomes) outcomes += Letter(outcome.state, outcome.reason);
    EXPECT_EQ(outcomes, c.outcomes);
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(ReadBytes(paths[i]) != ReadBytes(Fixture(c.files[i].fixture)), c.outcomes[i] == 'W') << "file " << i;
    }
  }
}

// A password long enough to live outside the string object: its characters
// where they were are zero once the key is made.
TEST(PictureKey, WipesThePasswordWhereItWasTyped) {
  std::u16string password = u"a password long enough to be kept on the heap";
  const std::u16string typed = password;
  const char16_t* where = password.data();
  const PictureKey key = PictureKey::TakeFrom(password);
  EXPECT_TRUE(password.empty());
  for (size_t i = 0; i < typed.size(); ++i) ASSERT_EQ(where[i], u'\0') << "character " << i;
  std::u16string again = typed;
  EXPECT_EQ(PictureKey::TakeFrom(again).Text(), key.Text());
  EXPECT_EQ(key.Text().size(), 32u);
}

// Before the password: read-only pictures are refused, a picture named on its
// own that already looks like the result is refused unless forced, and a
// folder's pictures wait for their turn.
TEST(CheckBeforeWork, RefusesReadOnlyAndNamedLookalikesLeavesAFoldersPictures) {
  TempDir dir;
  std::filesystem::copy_file(Fixture(u"photo.bmp"), dir / u"plain.bmp");
  std::filesystem::copy_file(Fixture(u"photo-vornik.png"), dir / u"done.png");
  std::filesystem::copy_file(Fixture(u"photo.bmp"), dir / u"locked.bmp");
  std::filesystem::permissions(dir / u"locked.bmp", std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  const std::u16string plain = U16(dir / u"plain.bmp");
  const std::u16string done = U16(dir / u"done.png");
  const std::u16string locked = U16(dir / u"locked.bmp");
  const struct {
    const char* what;
    std::u16string file;
    bool fromFolder, force, look;
    BeforeWork verdict;
    Suspicion looks;
  } cases[] = {
      {"a plain picture", plain, false, false, true, BeforeWork::Go, Suspicion::None},
      {"named, already encrypted", done, false, false, true, BeforeWork::LooksDone, Suspicion::LooksEncrypted},
      {"named, already encrypted, forced", done, false, true, true, BeforeWork::LooksDoneForced,
       Suspicion::LooksEncrypted},
      {"a folder's, already encrypted", done, true, false, true, BeforeWork::Go, Suspicion::None},
      {"not looked at", done, false, false, false, BeforeWork::Go, Suspicion::None},
      {"read-only", locked, false, true, true, BeforeWork::ReadOnly, Suspicion::None},
      {"a folder's, read-only", locked, true, false, true, BeforeWork::ReadOnly, Suspicion::None},
      {"missing: fails in its turn", U16(dir / u"gone.bmp"), false, false, true, BeforeWork::Go, Suspicion::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BatchRules rules;
    if (c.fromFolder) rules.unasked.insert(c.file);
    rules.force = c.force;
    const BeforeWorkCheck check = CheckBeforeWork(c.file, true, rules, c.look);
    EXPECT_EQ(check.verdict, c.verdict);
    EXPECT_EQ(check.looks, c.looks);
  }
}
}  // namespace

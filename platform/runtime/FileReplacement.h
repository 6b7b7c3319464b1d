#pragma once
// Changing a file in place so that its name holds, at every moment, either its
// old or its new content. The original is read through a SourceFile; the new
// content goes to a scratch file of ours in the same folder (a
// ReplacementFile), which is flushed and then renamed over the original in a
// single step. Nothing of either is left under another name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

// The names the scratch files take, which a folder's listing leaves out.
#include "platform/runtime/ScratchFileNames.h"

class AlignedAppender;

// The steps of a replacement that a test can watch, slow down and fail.
// FolderFlush, after the swap, is native only: the folder is flushed so that
// the rename reaches the disk (Windows renames with write-through instead).
enum class FileStep { Write, Flush, Swap, FolderFlush };
// Called before each step (before each write the scratch file gets, which may
// be fewer than the appends); a non-zero result (an errno value natively, a
// GetLastError() value on Windows) makes the step fail with that code as if
// the system had returned it.
using FileStepHook = int (*)(FileStep step);
// Installs a hook for tests (nullptr removes it); returns the previous one.
FileStepHook SetFileStepHook(FileStepHook hook);

class SourceFile {
 public:
  // Opens the file for reading. A symbolic link is followed: the file it
  // points to is the one read and later replaced, in its own folder, and the
  // link stays as it is. Refused with EFOpenError: anything but a regular file
  // (at once, without waiting on a FIFO or device), a file with several names
  // (hard links, which a replacement would split), a file another run of ours
  // is changing. Other writers are kept out on Windows by the share mode;
  // natively there are no mandatory locks (and on some network file systems
  // no locks at all), so Commit checks that the file is still the one that
  // was read.
  explicit SourceFile(const std::u16string& path);
  ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // The path as given, for messages.
  const std::u16string& Path() const { return path_; }
  int64_t Size() const { return size_; }
  // Reads exactly length bytes at offset; EFOpenError when that fails or the
  // file ends first. Needs no shared position, so a reader thread may use it
  // while another thread writes the replacement.
  void ReadAt(int64_t offset, uint8_t* data, size_t length);

  struct Handle;
  Handle& Native() { return *handle_; }

 private:
  std::u16string path_;
  std::unique_ptr<Handle> handle_;
  int64_t size_ = 0;
};

// Pictures below this size are written through the cache and flushed at the
// end; larger ones unbuffered. Measured with bench/unbuffered_threshold.sh
// (40 files a turn, ext4 on a virtual disk, two busy cores; per-turn
// medians of unbuffered over cached): 64 KiB 1.04, 256 KiB 1.23 (the cache
// faster), 512 KiB 0.90, 1 MiB 0.89 (unbuffered faster), 2 and 4 MiB 1.04
// and 1.06 (even, within a spread of 10-25%).
inline constexpr int64_t kUnbufferedFromSize = int64_t{512} << 10;

// The folders whose scratch files left by killed runs were already removed
// in this run: a folder is listed once, not once per picture.
class SweptFolders {
 public:
  // True the first time a folder is named.
  bool FirstTime(const std::string& folderKey) { return swept_.insert(folderKey).second; }

 private:
  std::set<std::string> swept_;
};

// Renames that are done but whose folder was not flushed yet: several
// pictures of a folder are made durable by one flush of it. Windows renames
// with write-through instead and has nothing to flush here.
class PendingFolderFlushes {
 public:
  void Add(const std::string& folder) { folders_.insert(folder); }
  bool Empty() const { return folders_.empty(); }
  // Flushes each folder once; every rename added before is then durable.
  // A failure is not reported, as for a single picture's folder flush.
  void FlushAll();

 private:
  std::set<std::string> folders_;
};

class ReplacementFile {
 public:
  // Creates an empty scratch file of ours in the source's folder, first
  // removing scratch files of ours that killed runs left there (only those no
  // run holds and, natively, only those our user made and marked as ours);
  // with swept given, only where it names the folder for the first time.
  // A read-only source is refused (EFCreateError), even for an administrator
  // who could replace it.
  explicit ReplacementFile(SourceFile& source, SweptFolders* swept = nullptr);
  // Removes the scratch file unless it was committed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Appends to the scratch file (EWriteError on failure).
  void Write(const uint8_t* data, size_t length);
  // Flushes the scratch file to the disk, carries the original's owner,
  // permissions and attributes over, checks that the original was not changed
  // meanwhile, and renames the scratch file over it. On any failure the
  // original stays as it was and the scratch file is removed. The folder is
  // then flushed, so that the rename is durable, or with deferTo given, left
  // to its FlushAll.
  void Commit(PendingFolderFlushes* deferTo = nullptr);
  // Removes the scratch file now; the original stays as it was.
  void Discard();

  struct Handle;

 private:
  // Written by each system: appends all of it to the scratch file (through
  // the test hook's Write step), 0 or the error code; writes the last bytes,
  // fewer than a unit, that end the file at its length; removes the scratch
  // file and lets go of it.
  int WriteScratch(const uint8_t* data, size_t length);
  int WriteScratchTail(const uint8_t* tail, size_t length, int64_t fileLength);
  void RemoveScratch();

  // The same on every system: the appender over WriteScratch, set up last by
  // each constructor; the last bytes at the start of a commit; removing the
  // scratch file before a failure is raised.
  void StartAppending();
  void WriteLastBytes();
  [[noreturn]] void AbandonWriting(int error);
  [[noreturn]] void AbandonCreating(int error);
  [[noreturn]] void AbandonChanged();

  // Deletes the handle where its type is whole (in each system's file).
  struct HandleDeleter {
    void operator()(Handle* handle) const;
  };
  SourceFile& source_;
  std::unique_ptr<Handle, HandleDeleter> handle_;
  std::unique_ptr<AlignedAppender> appender_;
  bool committed_ = false;
};

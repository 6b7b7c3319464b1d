#pragma once
// Encrypting and decrypting the payload of a BMP, JPEG or PNG file in place:
// the header and, for JPEG and PNG, a short trailer stay as they are, so the
// file keeps its name, length and type.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/FileReplacement.h"
#include "transform/PiecePipeline.h"

#include "transform/PictureKey.h"
#include "transform/PictureKinds.h"
#include "transform/PictureOutcome.h"
#include "transform/Suspicion.h"


// "0" encrypts; every other text, an empty one included, decrypts. Read
// once where a mode digit comes in (the command line); the rest of the
// program speaks of encrypt as a bool.
bool IsEncryptMode(const std::u16string& modeDigit);

// The message of the first failing check (a folder, existence, then type),
// or empty.
std::u16string CheckPictureFile(const std::u16string& path);
// The same for a file among many (vornik-cli, a selection), where a folder,
// a pipe, a socket or a device gets its own message rather than "missing",
// and a path that could not be looked at the system's reason.
std::u16string CheckListedPictureFile(const std::u16string& path);

// What a caller can watch, stop and decide of one transformation.
struct TransformOptions {
  // Called after each piece with the payload bytes done and their total.
  std::function<void(int64_t done, int64_t total)> progress;
  // Checked between pieces and before the swap; once set, the
  // transformation stops, removes its new content and is Cancelled. May be
  // set from any thread.
  const std::atomic<bool>* cancel = nullptr;
  // Asked about a suspicious result (transform/TransformGuard.h); an empty
  // one writes it. Skip makes the outcome Skipped, Refuse Declined; either
  // with the cancel set counts as Cancelled.
  std::function<DoubtAnswer(Suspicion)> answer;
};

// Encrypts or decrypts the payload of the picture in place, streaming it in
// pieces through a fixed amount of memory, for files of any size. The caller
// has checked the file and that the password is not empty. Before the file is
// replaced, an encryption that could not be decrypted again is refused with
// EPasswordCannotProtect, and a suspicious result is written only when
// options.answer says so. Returns Written, Declined, Skipped or Cancelled. Failures
// surface as exceptions (EFOpenError, EFCreateError, EWriteError,
// EInvalidPicture, EPasswordCannotProtect) and leave the file as it was.
// The key is derived at its start; CipherContextLock
// (crypto/CipherContextLock.h) is held throughout, so not by the caller.
PictureOutcome TransformPicture(const std::u16string& path, bool encrypt, const std::u16string& password,
                                const TransformOptions& options = {});

// A file among many, on its whole trip: the checks of CheckListedPictureFile
// once, then the transformation; every failure comes back as a Failed
// outcome with its reason, never as an exception.
PictureOutcome TransformListedPicture(const std::u16string& path, bool encrypt, const PictureKey& key,
                                      const TransformOptions& options);

// What the pictures of one run share: the reader and writer threads with
// their buffers, and the folders already cleared of killed runs' scratch
// files.
struct TransformRun {
  PiecePipeline pipeline;
  SweptFolders swept;
};

// A picture transformed and approved, its new content complete in the
// scratch file: all that is left is the swap. It holds the picture (and the
// lock that keeps other runs of ours off it) until then.
class ReadyReplacement {
 public:
  ReadyReplacement(std::unique_ptr<SourceFile> source, std::unique_ptr<ReplacementFile> replacement);
  ~ReadyReplacement();
  // ReplacementFile::Commit; needs no cipher, so it may run on any thread
  // while the next picture is ciphered. Failures as ReplacementFile's.
  void Commit(PendingFolderFlushes* deferTo);

 private:
  // In this order: the scratch file goes before the picture it was made from.
  std::unique_ptr<SourceFile> source_;
  std::unique_ptr<ReplacementFile> replacement_;
};

// TransformListedPicture up to the swap, on the run's pipeline: a Written
// outcome comes with ready set, whose Commit makes it so; any other outcome
// has changed nothing. Holds CipherContextLock while it ciphers, not after.
PictureOutcome PrepareListedPicture(const std::u16string& path, bool encrypt, const PictureKey& key,
                                    const TransformOptions& options, TransformRun& run,
                                    std::unique_ptr<ReadyReplacement>& ready);

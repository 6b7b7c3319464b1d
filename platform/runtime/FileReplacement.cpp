// The parts of the file replacement that are the same on every system.
#include "platform/runtime/FileReplacement.h"

#include <atomic>

#include "platform/runtime/AlignedAppender.h"
#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileSteps.h"

namespace {
std::atomic<FileStepHook> stepHook{nullptr};
}  // namespace

FileStepHook SetFileStepHook(FileStepHook hook) { return stepHook.exchange(hook); }

int RunFileStepHook(FileStep step) {
  const FileStepHook hook = stepHook.load();
  return hook != nullptr ? hook(step) : 0;
}

void ReplacementFile::StartAppending() {
  appender_ = std::make_unique<AlignedAppender>([this](const uint8_t* data, size_t length) {
    if (const int error = WriteScratch(data, length); error != 0) AbandonWriting(error);
  });
}

ReplacementFile::~ReplacementFile() {
  if (!committed_) RemoveScratch();
}

void ReplacementFile::Discard() { RemoveScratch(); }

void ReplacementFile::Write(const uint8_t* data, size_t length) { appender_->Append(data, length); }

void ReplacementFile::WriteLastBytes() {
  appender_->Finish();
  if (const size_t tail = appender_->TailLength(); tail > 0) {
    if (const int error = WriteScratchTail(appender_->Tail(), tail, appender_->Length()); error != 0) {
      AbandonWriting(error);
    }
  }
}

void ReplacementFile::AbandonWriting(int error) {
  RemoveScratch();
  RaiseReplacementFailure(ReplacementStep::Write, error, source_);
}

void ReplacementFile::AbandonCreating(int error) {
  RemoveScratch();
  RaiseReplacementFailure(ReplacementStep::Rename, error, source_);
}

void ReplacementFile::AbandonChanged() {
  RemoveScratch();
  RaiseChangedMeanwhile(source_.Path());
}

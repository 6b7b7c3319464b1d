#pragma once
// What became of one picture's transformation: one answer that says whether
// it was written and, when it was not, why.
#include <exception>
#include <string>
#include <utility>

#include "transform/Suspicion.h"

enum class PictureResult {
  Written,    // the new content took the picture's place
  Declined,   // a suspicious result the caller chose not to write
  Cancelled,  // stopped on request; the picture was left as it was
  Failed,     // a check or the transformation failed; the picture was left as it was
  Skipped,    // a batch left it alone on the payload check's doubt, by its rule or the user's No
};

struct PictureOutcome {
  PictureResult result = PictureResult::Written;
  Suspicion suspicion = Suspicion::None;  // Declined, Skipped: what looked wrong
  std::u16string reason;                  // Declined, Failed, Skipped: what the user is told

  static PictureOutcome Written() { return {}; }
  static PictureOutcome Cancelled() { return {PictureResult::Cancelled, Suspicion::None, {}}; }
  static PictureOutcome Declined(Suspicion suspicion);
  // The reason without "not changed": being skipped says so already.
  static PictureOutcome Skipped(Suspicion suspicion) {
    return {PictureResult::Skipped, suspicion, SuspicionText(suspicion)};
  }
  static PictureOutcome Failed(std::u16string reason) {
    return {PictureResult::Failed, Suspicion::None, std::move(reason)};
  }
  // The reason of the failure in flight: our own exceptions' messages, the
  // rest as an unexpected failure.
  static PictureOutcome FailedWith(std::exception_ptr error);

  bool IsWritten() const { return result == PictureResult::Written; }
};

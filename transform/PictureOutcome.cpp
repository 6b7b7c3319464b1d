#include "transform/PictureOutcome.h"

#include <algorithm>
#include <new>

#include "platform/runtime/Exceptions.h"
#include "text/UserTexts.h"

namespace {
// A failure from below our own code (a thread that could not start, ...):
// its text is the library's, shown only when it is plain ASCII.
std::u16string UnexpectedFailureReason(const std::exception& error) {
  const std::string detail = error.what();
  const bool ascii = !detail.empty() && std::all_of(detail.begin(), detail.end(), [](char c) {
    return c >= 0x20 && c < 0x7F;
  });
  if (!ascii) return Say<Text::UnexpectedError>();
  return Say<Text::UnexpectedErrorDetail>(std::u16string(detail.begin(), detail.end()));
}
}  // namespace

PictureOutcome PictureOutcome::Declined(Suspicion suspicion) {
  return {PictureResult::Declined, suspicion, Say<Text::NotChanged>(SuspicionText(suspicion))};
}

PictureOutcome PictureOutcome::FailedWith(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& failure) {
    return Failed(failure.Message());
  } catch (const std::bad_alloc&) {
    return Failed(Say<Text::OutOfMemory>());
  } catch (const std::exception& failure) {
    return Failed(UnexpectedFailureReason(failure));
  }
}

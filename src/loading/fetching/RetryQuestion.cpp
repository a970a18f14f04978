/*
 * Asks whether to retry a failed download and remembers No to All.
 */
#include "loading/fetching/RetryQuestion.h"

#include "loading/progress/ProgressSink.h"

namespace qfo {

TRetryQuestion::TRetryQuestion(TRetryPrompter& prompter, TProgressSink& sink)
    : prompter_(prompter)
    , sink_(sink) {}

bool TRetryQuestion::ShouldRetry(const std::string& errorMessage) {
    // After No to All, failures end with no question asked.
    if (noToAll_) {
        return false;
    }
    switch (prompter_.AskRetry(errorMessage + "\r\rDo you want to retry?")) {
    case TRetryAnswer::Yes:
        return true;
    case TRetryAnswer::No:
        return false;
    case TRetryAnswer::Abort:
        sink_.RequestCancel();
        return false;
    case TRetryAnswer::NoToAll:
        noToAll_ = true;
        return false;
    }
    return false;
}

} // namespace qfo

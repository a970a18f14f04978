#include "loading/fetching/RetryQuestion.h"

#include "loading/progress/ProgressSink.h"

namespace qfo {

TRetryQuestion::TRetryQuestion(TRetryPrompter& prompter, TProgressSink& sink)
    : prompter(prompter)
    , sink(sink) {}

bool TRetryQuestion::ShouldRetry(const std::string& errorMessage) {
    if (noToAll) {
        return false;
    }
    switch (prompter.AskRetry(errorMessage + "\r\rDo you want to retry?")) {
    case TRetryAnswer::Yes:
        return true;
    case TRetryAnswer::No:
        return false;
    case TRetryAnswer::Abort:
        sink.RequestCancel();
        return false;
    case TRetryAnswer::NoToAll:
        noToAll = true;
        return false;
    }
    return false;
}

} // namespace qfo

#pragma once

#include <string>

namespace qfo {

class TProgressSink;

enum class TRetryAnswer { Yes, No, Abort, NoToAll };

// Asks the user an error question with the buttons Yes, No, Abort and No to All.
class TRetryPrompter {
public:
    virtual ~TRetryPrompter() = default;
    virtual TRetryAnswer AskRetry(const std::string& text) = 0;
};

// The question after a failed download, with the no-to-all mark that lasts one collection of files.
class TRetryQuestion {
public:
    TRetryQuestion(TRetryPrompter& prompter, TProgressSink& sink);

    // True when the user wants another attempt. Abort raises the cancel request; No to All answers No to
    // every later question until the mark is cleared.
    bool ShouldRetry(const std::string& errorMessage);
    void ClearNoToAll() { noToAll_ = false; }
    bool NoToAll() const { return noToAll_; }

private:
    TRetryPrompter& prompter_;
    TProgressSink& sink_;
    bool noToAll_ = false;
};

} // namespace qfo

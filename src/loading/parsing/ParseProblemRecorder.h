#pragma once

#include "loading/parsing/ParseErrorList.h"
#include "loading/progress/ProgressSink.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qfo {

// How the user is asked about a load that parses badly and shown its problems; the main window implements
// it, tests answer it.
class TParseProblemsView {
public:
    virtual ~TParseProblemsView() = default;
    // A warning with Yes and No; true is Yes.
    virtual bool AskToCancelReading(const std::string& Text) = 0;
    virtual void ShowParseProblems(const TParseErrorList& List) = 0;
};

// Records the lines a load fails to parse and, once per load, offers to stop when they are many.
class TParseProblemRecorder {
public:
    TParseProblemRecorder(TProgressSink& progress, TParseProblemsView& view);

    // Records the problem. The first time in a load that more than 100 problems make at least 5 % of the
    // lines read, asks; "Yes" raises the cancel request and shows the problems.
    void AddParseProblem(std::string_view Line, std::string_view Reason);
    // The same for a load that reports to its own progress, perhaps on a worker: the question is asked where
    // that progress shows, and the load waits for the answer.
    void AddParseProblem(std::string_view Line, std::string_view Reason, TProgressSink& loadProgress);
    // Starts afresh for a new load.
    void ClearParseProblems();

    TParseErrorList ParseProblems;
    bool ParseQuestionAsked = false;
    // Lines the loader handed over in this load, counted before each is processed.
    std::int64_t LinesRead = 0;

private:
    TProgressSink& progress_;
    TParseProblemsView& view_;
};

// The question asked when Problems of LinesRead lines failed to parse.
std::string ParseQuestionText(std::int64_t Problems, std::int64_t LinesRead);
// Caption of the action that shows the problems; it is enabled when there are any.
std::string ParseProblemsActionCaption(std::int64_t Problems);

} // namespace qfo

#include "loading/parsing/ParseProblemRecorder.h"

#include <algorithm>
#include <cmath>

namespace qfo {
namespace {

constexpr std::int64_t QuestionMinProblems = 101;
constexpr std::int64_t QuestionMinPercent = 5;

} // namespace

TParseProblemRecorder::TParseProblemRecorder(TProgressSink& progress, TParseProblemsView& view)
    : progress_(progress)
    , view_(view) {}

void TParseProblemRecorder::AddParseProblem(std::string_view Line, std::string_view Reason) {
    AddParseProblem(Line, Reason, progress_);
}

void TParseProblemRecorder::AddParseProblem(std::string_view Line, std::string_view Reason,
                                            TProgressSink& loadProgress) {
    ParseProblems.AddError(Reason, Line);
    if (ParseQuestionAsked)
        return;
    const std::int64_t problems = ParseProblems.TotalCount();
    // Integer arithmetic: exactly 5 % must ask. Every problem is a line read, whatever the caller counted.
    const std::int64_t lines = std::max(LinesRead, problems);
    if (problems < QuestionMinProblems || problems * 100 < QuestionMinPercent * lines)
        return;
    // Asked once per load: after "Yes" the loader may still hand over lines before it polls the request.
    ParseQuestionAsked = true;
    const std::string question = ParseQuestionText(problems, lines);
    loadProgress.RunWhereShown([&] {
        // A load stopped while the question waited for its turn asks nothing.
        if (!progress_.CancelRequested() && view_.AskToCancelReading(question)) {
            progress_.RequestCancel();
            view_.ShowParseProblems(ParseProblems);
        }
    });
}

void TParseProblemRecorder::ClearParseProblems() {
    ParseProblems.Clear();
    ParseQuestionAsked = false;
}

std::string ParseQuestionText(std::int64_t Problems, std::int64_t LinesRead) {
    const auto percent =
        LinesRead > 0 ? std::llround(static_cast<double>(Problems) * 100 / static_cast<double>(LinesRead))
                      : 0;
    return "So far, Quarry Fen Orbit couldn't parse " + std::to_string(Problems) + " out of " +
           std::to_string(LinesRead) + " (" + std::to_string(percent) +
           "%) lines.\r\n\r\nDo you want to cancel reading and see details? Click \"No\" to continue parsing "
           "anyway (you can choose Tools | Parsing Problems later).";
}

std::string ParseProblemsActionCaption(std::int64_t Problems) {
    return Problems > 0 ? "&Parsing problems: " + std::to_string(Problems) : "&Parsing problems";
}

} // namespace qfo

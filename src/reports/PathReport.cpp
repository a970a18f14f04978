/*
 * Counts sessions by visit path. In mode 0 it uses the path the model already gave each session;
 * otherwise it uses a cut path of the session's first or last PATHCOUNT stems, made here in a
 * TCutPaths that the result then owns. StemsOf turns either kind of key back into stems for the
 * name cell, the tip and the selection filter, which writes a PATH list of literal steps.
 */
#include "reports/PathReport.h"

#include "model/CsUriStem.h"
#include "model/Path.h"
#include "model/Session.h"
#include "reports/CutPaths.h"
#include "reports/ParameterFrames.h"
#include "reports/ReportIndex.h"
#include "reports/ReportRegistry.h"

#include <algorithm>

namespace qfo {
namespace {

constexpr std::string_view StepSeparator = "  > ";

enum { WholePaths, FirstStems, LastStems };

// Anything but 0 or 1, such as 2 or 7, means last stems; a missing key means whole paths.
int PathMode(const TParamList& params) {
    const int mode = params.IntValue("PATHINDEX", 0);
    return mode == WholePaths || mode == FirstStems ? mode : LastStems;
}

// A step of the PATH filter that matches exactly the stem: its mask characters literal, and "," and ";",
// which part the steps, matched by any one character.
std::string PathStep(std::string_view stem) {
    std::string step = MaskLiteral(stem);
    // A comma or semicolon would part the step, so each becomes "?": "a,b" gives "a?b".
    std::replace_if(
        step.begin(), step.end(), [](char c) { return c == ',' || c == ';'; }, '?');
    return step;
}

std::string ReplaceSeparators(std::string text, std::string_view by) {
    // Searching resumes after the inserted text, so a replacement is never rescanned; with "\r",
    // "a  > b  > c" gives three lines.
    for (std::size_t at = text.find(StepSeparator); at != std::string::npos;
         at = text.find(StepSeparator, at + by.size()))
        text.replace(at, StepSeparator.size(), by);
    return text;
}

} // namespace

TPathReport::TPathReport(TReportManager& manager)
    : TMadeNameTableReport(manager, TColumnFamily::D) {
    SignInParameterFrame(MakePathParameterFrame());
}

void TPathReport::Compute(TTableResult& result) {
    const int mode = PathMode(Params);
    const int count = Params.IntValue("PATHCOUNT", 0);
    result.Mode = mode;
    if (mode == WholePaths) {
        // Sessions get their paths when the model is built; counting, on several threads, only reads them.
        CountSessions(result, [&](TSessionItem& session, TTableResult& counted) {
            const TPathItem* path = session.Path;
            if (path)
                counted.CountSession(path, session);
            return path != nullptr;
        });
        return;
    }
    // Cut paths are made while counting, so they need an owner that lives on with the rows; the
    // result takes it at the end.
    auto paths = std::make_shared<TCutPaths>();
    CountSessions(result, [&](TSessionItem& session, TTableResult& counted) {
        // Reused by each thread, and cleared for each session.
        thread_local std::vector<TCsUriStemItem*> stems;
        stems.clear();
        session.GetPathStems(stems, mode, count);
        counted.CountSession(paths->FindOrAdd(stems), session);
        return true;
    });
    paths->EndCounting(result.Rows);
    result.OwnedKeys = std::move(paths);
}

std::span<const TCsUriStemItem* const> TPathReport::StemsOf(const TPathKey& key) const {
    // The key's type follows the mode Compute recorded: a model path, or a cut path's run.
    if (Mode() == WholePaths)
        return reinterpret_cast<const TPathItem&>(key).Stems;
    return TCutPaths::StemsOf(reinterpret_cast<TCutPaths::TRun>(&key));
}

std::string TPathReport::NameCell(const TPathKey& key) const {
    return PathText(StemsOf(key));
}

std::string TPathReport::InfoTip(int row) const {
    return ReplaceSeparators(CellText(row, 0), "\r");
}

std::vector<TDrillDownItem> TPathReport::DrillDownItems(int selected) const {
    const bool any = selected >= 0;
    return {{"&Sessions", SessionsReportIndex, true, any},
            {"Full &Paths", PathsReportIndex, Params.Value("PATHINDEX") != "0", any},
            {"&Files", AllFilesReportIndex, true, any}};
}

void TPathReport::AddSelectionFilter(int row, TParamList& params) const {
    const std::span<const TCsUriStemItem* const> stems = StemsOf(*KeyOf(row));
    std::string steps;
    for (const TCsUriStemItem* stem : stems)
        steps += (steps.empty() ? "" : ", ") + PathStep(stem->Text);
    const int mode = PathMode(params);
    // A path PATHCOUNT long may be cut from a longer visit, so "*" goes on the cut side. With
    // count 3 in first-stems mode, stems a, b, c give "a, b, c, *"; a shorter path stands alone.
    const bool cut = static_cast<int>(stems.size()) >= params.IntValue("PATHCOUNT", 0);
    if (mode == FirstStems && cut)
        steps += ", *";
    else if (mode == LastStems && cut)
        steps = "*, " + steps;
    params.SetValue("PATH", steps);
}

void RegisterPathReport(TReportRegistry& registry) {
    registry.Register<TPathReport>();
}

} // namespace qfo

/*
 * Keeps the list of goals, loads and saves it, and sets every session's goal flags. Load and Save
 * split the list: global goals go to the goals file through GoalFile, and the others go to the
 * project. EvaluateGoals first compiles each goal into a stem page bound to the model. It then
 * runs EvaluateSet over the model's two session sets, with each set temporarily installed as
 * model.Sessions, and frees the compiled pages at the end. InstallGoalEvaluation stores the list
 * in file-level state so the loading layer can call the evaluation after every load.
 */
#include "reports/Goals.h"

#include "loading/building/GoalEvaluation.h"
#include "loading/progress/ProgressSink.h"
#include "model/QFOFile.h"
#include "model/QuarryModel.h"
#include "model/SessionList.h"
#include "platform/AtomicFile.h"
#include "platform/OnExit.h"
#include "platform/ParallelFor.h"
#include "reports/GoalFile.h"

#include <algorithm>
#include <filesystem>

namespace qfo {
namespace {

constexpr std::int64_t SessionsPerStep = 2000;
// Far above any goals file a user makes; a larger one is not read at all.
constexpr std::size_t LargestGoalFile = 64 << 20;

// Every session of the set, seen as the model's current set while it runs.
void EvaluateSet(TQuarryModel& model, TSessionList& set, const std::vector<TGoalItem*>& goals,
                 std::int64_t& running, TProgressSink* progress) {
    // TestSession sees the set as the model's current one. TOnExit puts the old set back even when
    // a test throws.
    TSessionList* const current = model.Sessions;
    model.Sessions = &set;
    const TOnExit restore([&] { model.Sessions = current; });
    const auto goalCount = static_cast<std::uint32_t>(goals.size());
    const std::size_t count = static_cast<std::size_t>(set.Count());
    ParallelFor(count, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            TSessionItem& session = **(set.begin() + static_cast<std::ptrdiff_t>(i));
            // A goal's flag index is its position in the list, so the flags are resized to the
            // list's size before they are set.
            session.GoalFlags.resize(goalCount);
            for (std::uint32_t goal = 0; goal < goalCount; ++goal)
                session.GoalFlags.Set(goal, goals[goal]->TestSession(session));
        }
    });
    // The steps of the set's sessions: one at every running number that is a multiple of the step size, 0
    // included. They follow the set's evaluation, which is over in a moment.
    if (progress)
        for (std::int64_t step = (running + SessionsPerStep - 1) / SessionsPerStep * SessionsPerStep;
             step < running + static_cast<std::int64_t>(count); step += SessionsPerStep)
            progress->StepProgress("");
    running += static_cast<std::int64_t>(count);
}

// Set by InstallGoalEvaluation and read by EvaluateInstalledGoals.
TGoalList* installedGoals = nullptr;

void EvaluateInstalledGoals(TQuarryModel& model) {
    model.Goals = installedGoals;
    installedGoals->EvaluateGoals(model);
}

} // namespace

void TGoalItem::Assign(const TGoalItem& source) {
    Name = source.Name;
    Definition = source.Definition;
    IsGlobal = source.IsGlobal;
}

void TGoalItem::PrepareTest(TQuarryModel& model) {
    // A new page replaces any earlier test page, and the definition's text is parsed as a
    // parameter list.
    auto page = std::make_unique<TStemParameter>();
    page->SetModel(&model);
    page->LoadFrom(TParamList::FromText(Definition));
    TestPage = std::move(page);
}

bool TGoalItem::TestSession(TSessionItem& session) const {
    // A goal with no prepared page passes every session.
    return !TestPage || TestPage->TestSession(session);
}

void TGoalList::Assign(const TGoalList& source) {
    items_.clear();
    for (const auto& goal : source.items_) {
        auto copy = std::make_unique<TGoalItem>();
        copy->Assign(*goal);
        items_.push_back(std::move(copy));
    }
}

TGoalItem* TGoalList::FindByName(std::string_view name) const {
    for (const auto& goal : items_)
        if (goal->Name == name)
            return goal.get();
    return nullptr;
}

std::string TGoalList::GetNewGoalName() const {
    // With goals named Goal1 and Goal3 the loop returns Goal2. It always ends, because the list
    // holds finitely many names.
    for (int number = 1;; ++number) {
        std::string name = "Goal" + std::to_string(number);
        if (!FindByName(name))
            return name;
    }
}

int TGoalList::CountGlobal() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const auto& goal) { return goal->IsGlobal; }));
}

std::string TGoalList::Load(const std::string& fileName, const TQFOFile* project) {
    // The project's goals come first and keep IsGlobal false; the file's goals are appended after
    // them.
    items_.clear();
    if (project)
        for (int i = 0; i < project->GetNumberOfGoals(); ++i) {
            TNamedParams goal = project->GetGoal(i);
            items_.push_back(std::make_unique<TGoalItem>(std::move(goal.Name), std::move(goal.Params)));
        }
    std::error_code missing;
    // An error from exists counts as a missing file.
    if (fileName.empty() || !std::filesystem::exists(fileName, missing))
        return {};
    std::string bytes;
    try {
        bytes = ReadWholeFile(fileName, LargestGoalFile);
    } catch (const std::exception& error) {
        // A read failure returns its message as the warning and keeps the project goals already
        // loaded.
        return error.what();
    }
    if (ReadGoalFile(bytes, items_))
        return {};
    return "The goals file \"" + fileName + "\" is damaged; only the goals before the damage were read.";
}

// The file is written before the project is touched, so a failed write leaves the project's goals
// as they were. With no global goals, a file holding none is still written.
void TGoalList::Save(const std::string& fileName, TQFOFile* project) const {
    std::vector<const TGoalItem*> global;
    for (const auto& goal : items_)
        if (goal->IsGlobal)
            global.push_back(goal.get());
    WriteFileAtomically(fileName, GoalFileBytes(global));
    if (!project)
        return;
    project->ClearGoals();
    for (const auto& goal : items_)
        if (!goal->IsGlobal)
            project->AddGoal(goal->Name, goal->Definition);
}

void TGoalList::EvaluateGoals(TQuarryModel& model, TProgressSink* progress) {
    std::vector<TGoalItem*> goals;
    for (const auto& goal : items_) {
        goal->PrepareTest(model);
        goals.push_back(goal.get());
    }
    // The compiled pages are released on every exit, a throwing evaluation included.
    const TOnExit freeTests([&] {
        for (TGoalItem* goal : goals)
            goal->FreeTest();
    });
    // A missing set is skipped, both in the total and in the evaluation.
    TSessionList* sets[] = {model.TimedSessions.get(), model.ClientSessions.get()};
    std::int64_t total = 0;
    for (const TSessionList* set : sets)
        total += set ? set->Count() : 0;
    if (progress)
        progress->BeginProgress(total / SessionsPerStep, 1, TProgressAnimation::BarChart, "Checking goals...",
                                false, false);
    std::int64_t running = 0;
    for (TSessionList* set : sets)
        if (set)
            EvaluateSet(model, *set, goals, running, progress);
    if (progress)
        progress->EndProgress();
}

void InstallGoalEvaluation(TGoalList* goals) {
    installedGoals = goals;
    SetGoalEvaluation(goals ? EvaluateInstalledGoals : nullptr);
}

} // namespace qfo

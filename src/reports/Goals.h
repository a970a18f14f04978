#pragma once

#include "reports/StemParameter.h"

#include <memory>
#include <string>
#include <vector>

namespace qfo {

class TProgressSink;
class TQFOFile;
class TQuarryModel;
class TSessionItem;

// A named condition on sessions, defined by the parameter text of a "File" page (one NAME=value line per
// key, CR LF between lines). Global goals live in "goal.dat" and serve every project; the others live in
// the project.
class TGoalItem {
public:
    TGoalItem() = default;
    TGoalItem(std::string name, std::string definition)
        : Name(std::move(name))
        , Definition(std::move(definition)) {}

    void Assign(const TGoalItem& source);

    // A "File" page loaded from the definition and compiled against the model, kept until FreeTest.
    void PrepareTest(TQuarryModel& model);
    bool TestSession(TSessionItem& session) const;
    void FreeTest() { TestPage.reset(); }

    std::string Name;
    std::string Definition;
    bool IsGlobal = false;
    std::unique_ptr<TStemParameter> TestPage;
};

// The goals in display order; a goal's position is its index in each session's goal flags and in the
// reports' goal columns.
class TGoalList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TGoalItem* GetItem(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
    void Add(std::unique_ptr<TGoalItem> goal) { items_.push_back(std::move(goal)); }
    void Delete(int index) { items_.erase(items_.begin() + index); }
    void Clear() { items_.clear(); }
    // Empties the list and appends a copy of each goal of the source.
    void Assign(const TGoalList& source);

    // The first goal with exactly this name, or nil.
    TGoalItem* FindByName(std::string_view name) const;
    // "Goal" followed by the smallest number from 1 that no goal's name is.
    std::string GetNewGoalName() const;
    int CountGlobal() const;

    // The project's goals, then the global goals of the goals file (none when it is missing). A damaged file
    // gives the goals read before the damage and a warning naming the file; the warning is returned, empty
    // when the file was sound.
    std::string Load(const std::string& fileName, const TQFOFile* project);
    // Writes the global goals to the goals file (atomically: a failed write leaves the old file and raises
    // std::runtime_error naming it) and then the others to the project.
    void Save(const std::string& fileName, TQFOFile* project) const;

    // Sets every session's goal flags in both session sets of the model, each set seen as the current one,
    // so that each set's flags follow its own sessions' durations and hits. With a progress, it shows
    // "Checking goals..." and steps once per 2000 sessions.
    void EvaluateGoals(TQuarryModel& model, TProgressSink* progress = nullptr);

private:
    std::vector<std::unique_ptr<TGoalItem>> items_;
};

// Lets every load end with EvaluateGoals of this list, the main window's one goal list, which the finished
// model then refers to (the loading layer calls the evaluation when a model is finished). Run at start-up;
// nil takes the evaluation away.
void InstallGoalEvaluation(TGoalList* goals);

} // namespace qfo

#pragma once

#include <functional>
#include <string>

namespace qfo {

class TGoalList;

// What the "File" page's goal links ask of the main window.
struct TGoalLinks {
    // "Add this as goal": asks for a name and adds a goal of the definition; true when one was added.
    std::function<bool(const std::string& definition)> AddGoal;
    // "Edit goals": the goal editor, after which the report is computed again.
    std::function<void()> EditGoals;
    // The goals "Fill from goal" offers; null when there are none.
    std::function<const TGoalList*()> Goals;
};

} // namespace qfo

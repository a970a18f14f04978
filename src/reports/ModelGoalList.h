#pragma once

#include <string>
#include <vector>

namespace qfo {

// The goals of the current model as reports show them: names in goal order (none without a model or goals),
// and a goal's definition (empty for a goal that no longer exists).
std::vector<std::string> CurrentGoalNames();
std::string CurrentGoalDefinition(int goal);

} // namespace qfo

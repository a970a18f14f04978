#pragma once

#include <string>
#include <vector>

namespace qfo {

class TQuarryModel;

// The goals of a model as reports show them: names in goal order (none without a model or goals), and a
// goal's definition (empty for a goal that no longer exists).
std::vector<std::string> ModelGoalNames(const TQuarryModel* model);
std::string ModelGoalDefinition(const TQuarryModel* model, int goal);

} // namespace qfo

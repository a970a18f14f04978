#include "reports/ModelGoalList.h"

#include "model/QuarryModel.h"
#include "reports/Goals.h"

namespace qfo {
namespace {

const TGoalList* CurrentGoals() {
    return CurrentModel ? CurrentModel->Goals : nullptr;
}

} // namespace

std::vector<std::string> CurrentGoalNames() {
    std::vector<std::string> names;
    if (const TGoalList* goals = CurrentGoals())
        for (int k = 0; k < goals->Count(); ++k)
            names.push_back(goals->GetItem(k)->Name);
    return names;
}

std::string CurrentGoalDefinition(int goal) {
    const TGoalList* goals = CurrentGoals();
    if (!goals || goal < 0 || goal >= goals->Count())
        return {};
    return goals->GetItem(goal)->Definition;
}

} // namespace qfo

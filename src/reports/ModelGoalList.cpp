/*
 * Reads the goal names and definitions from a model's goal list; a null model, or a model without
 * goals, reads as having no goals.
 */
#include "reports/ModelGoalList.h"

#include "model/QuarryModel.h"
#include "reports/Goals.h"

namespace qfo {
namespace {

const TGoalList* GoalsOf(const TQuarryModel* model) {
    return model ? model->Goals : nullptr;
}

} // namespace

std::vector<std::string> ModelGoalNames(const TQuarryModel* model) {
    std::vector<std::string> names;
    if (const TGoalList* goals = GoalsOf(model))
        for (int k = 0; k < goals->Count(); ++k)
            names.push_back(goals->GetItem(k)->Name);
    return names;
}

std::string ModelGoalDefinition(const TQuarryModel* model, int goal) {
    const TGoalList* goals = GoalsOf(model);
    // Any index outside 0 to Count() - 1 gives empty text.
    if (!goals || goal < 0 || goal >= goals->Count())
        return {};
    return goals->GetItem(goal)->Definition;
}

} // namespace qfo

/*
 * Holds at most one installed goal evaluator; without one, evaluating does nothing.
 */
#include "loading/building/GoalEvaluation.h"

namespace qfo {
namespace {

TGoalEvaluation installed = nullptr;

} // namespace

void SetGoalEvaluation(TGoalEvaluation evaluate) {
    installed = evaluate;
}

void EvaluateGoals(TQuarryModel& model) {
    if (installed)
        installed(model);
}

} // namespace qfo

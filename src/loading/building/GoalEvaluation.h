#pragma once

namespace qfo {

class TQuarryModel;

// Goals are tested against every session once a load has built both session sets. The goal code lives
// above the loading layer, so it installs itself here; without it a load evaluates no goals.
using TGoalEvaluation = void (*)(TQuarryModel& model);
void SetGoalEvaluation(TGoalEvaluation evaluate);
void EvaluateGoals(TQuarryModel& model);

} // namespace qfo

/*
 * Gives the goal names without a model from CurrentGoalNames.
 */
#include "reports/ModelGoalList.h"
#include "reports/TableReport.h"

namespace qfo {

std::vector<std::string> ModelGoalNames() {
    return CurrentGoalNames();
}

} // namespace qfo

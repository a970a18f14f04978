#include "model/QuarryModel.h"
#include "reports/Goals.h"
#include "reports/TableReport.h"

namespace qfo {

std::vector<std::string> ModelGoalNames() {
    std::vector<std::string> names;
    if (CurrentModel && CurrentModel->Goals)
        for (int goal = 0; goal < CurrentModel->Goals->Count(); ++goal)
            names.push_back(CurrentModel->Goals->GetItem(goal)->Name);
    return names;
}

} // namespace qfo

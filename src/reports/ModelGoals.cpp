#include "reports/TableReport.h"

namespace qfo {

std::vector<std::string> ModelGoalNames() {
    return {};
}

} // namespace qfo

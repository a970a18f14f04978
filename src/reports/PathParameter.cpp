/*
 * Reads and writes the Path page's PATHINDEX and PATHCOUNT keys after the base lock key.
 */
#include "reports/PathParameter.h"

#include <string>

namespace qfo {

void TPathParameter::LoadFrom(const TParamList& list) {
    TParameterSubFrame::LoadFrom(list);
    const int index = list.IntValue("PATHINDEX", AllSteps);
    // An index out of range, such as 5 or -1, falls back to AllSteps.
    PathIndex = index < AllSteps || index > GroupLast ? AllSteps : index;
    PathCount = list.IntValue("PATHCOUNT", 0);
}

void TPathParameter::SaveTo(TParamList& list) {
    TParameterSubFrame::SaveTo(list);
    list.SetValue("PATHINDEX", std::to_string(PathIndex));
    list.SetValue("PATHCOUNT", std::to_string(PathCount));
}

} // namespace qfo

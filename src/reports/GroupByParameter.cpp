/*
 * Loads the trend page's value type, grouping and moving-average width from a parameter list and
 * saves them back. An unknown value falls back to the first choice. ValueTypeEnabled is not saved,
 * because each load derives it from VALUE.
 */
#include "reports/GroupByParameter.h"

#include "reports/PageValues.h"

namespace qfo {

void TGroupByParameter::LoadFrom(const TParamList& list) {
    TParameterSubFrame::LoadFrom(list);
    ValueType = ChooseIgnoringCase(list.Value("VALUETYPE"), ValueTypes, ValueTypes[0]);
    GroupBy = ChooseIgnoringCase(list.Value("GROUPBY"), Groupings, Groupings[0]);
    MovingAverageCount = list.IntValue("MOVINGAVERAGECOUNT", DefaultMovingAverageCount);
    ValueTypeEnabled = list.Value("VALUE") != "Bps";
}

void TGroupByParameter::SaveTo(TParamList& list) {
    TParameterSubFrame::SaveTo(list);
    list.SetValue("VALUETYPE", ValueType);
    list.SetValue("GROUPBY", GroupBy);
    list.SetValue("MOVINGAVERAGECOUNT", std::to_string(MovingAverageCount));
}

} // namespace qfo

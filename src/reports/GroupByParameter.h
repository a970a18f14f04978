#pragma once

#include "reports/ParameterSubFrame.h"

#include <array>
#include <string>
#include <string_view>

namespace qfo {

// The "Trend Parameters" page: how the trend report values and groups its figures, and the width of its
// moving average. It filters nothing and is opened on every load.
class TGroupByParameter final : public TParameterSubFrame {
public:
    static constexpr std::array<std::string_view, 4> ValueTypes{"Default", "Totals", "Averages",
                                                                "Percentages"};
    static constexpr std::array<std::string_view, 7> Groupings{
        "Default", "Day", "Day of week", "Week", "Month", "Month of year", "Hour"};
    static constexpr int DefaultMovingAverageCount = 10;

    TGroupByParameter() { AlwaysOpen = true; }

    std::string ClassName() const override { return "TGroupByParameter"; }
    std::string Caption() const override { return "Trend Parameters"; }

    void LoadFrom(const TParamList& list) override;
    void SaveTo(TParamList& list) override;

    std::string ValueType{ValueTypes[0]};
    std::string GroupBy{Groupings[0]};
    int MovingAverageCount = 20;
    bool ValueTypeEnabled = true; // a trend of "Bps" has one value type only
};

} // namespace qfo

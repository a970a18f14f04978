#pragma once

#include "reports/ParameterSubFrame.h"

#include <string>

namespace qfo {

// The "Path" page: which part of each visit path the paths report shows.
class TPathParameter final : public TParameterSubFrame {
public:
    enum : int { AllSteps = 0, GroupFirst = 1, GroupLast = 2 };

    std::string ClassName() const override { return "TPathParameter"; }
    std::string Caption() const override { return "Path"; }

    void LoadFrom(const TParamList& list) override;
    void SaveTo(TParamList& list) override;

    int PathIndex = AllSteps;
    int PathCount = 1;
    bool PathCountEnabled() const { return PathIndex != AllSteps; }
};

} // namespace qfo

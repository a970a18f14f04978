#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace qfo {

class TReport;
class TReportManager;

// Which report class shows a parameter list, by its exact REPORTTYPE text. Each report type registers its
// class under its name; any other text names no report.
class TReportRegistry {
public:
    using TFactory = std::function<std::unique_ptr<TReport>(TReportManager&)>;

    void Register(std::string reportType, TFactory factory);
    bool Names(std::string_view reportType) const { return factories_.contains(reportType); }
    // A new report of the type; null when the text names no report.
    std::unique_ptr<TReport> Create(std::string_view reportType, TReportManager& manager) const;

private:
    std::map<std::string, TFactory, std::less<>> factories_;
};

} // namespace qfo

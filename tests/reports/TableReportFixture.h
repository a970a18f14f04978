#pragma once

#include "ReportFakes.h"
#include "reports/TableReport.h"
#include "support/ModelFixture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qfo::test {

// A hand-made model and a report manager on a fake window, for computing reports over that model.
class TableReportFixture : public ModelFixture {
protected:
    // A report of the class computed with the parameters (lines separated by CR LF).
    template <class Report>
    std::unique_ptr<Report> Compute(std::string_view params = "") {
        auto report = std::make_unique<Report>(manager);
        report->SetParams(List(params), false);
        return report;
    }

    // Every row's cells, TAB-separated.
    static std::vector<std::string> Lines(const TReportRows& report) {
        std::vector<std::string> lines;
        for (int row = 0; row < report.RowCount(); ++row) {
            std::string line = RowText(report, row);
            lines.push_back(line.substr(0, line.size() - 2));
        }
        return lines;
    }
    static std::vector<std::string> Captions(const TReportRows& report) {
        std::vector<std::string> captions;
        for (int column = 0; column < report.ColumnCount(); ++column)
            captions.push_back(report.ColumnCaption(column));
        return captions;
    }
    static std::vector<std::string> Names(const TReportRows& report) {
        std::vector<std::string> names;
        for (int row = 0; row < report.RowCount(); ++row)
            names.push_back(report.CellText(row, 0));
        return names;
    }

    TFakeWindow window;
    TReportRegistry registry;
    TReportManager manager{window, registry, &model()};
};

} // namespace qfo::test

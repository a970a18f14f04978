#pragma once

#include "reports/ReportManager.h"
#include "reports/TableReport.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace qfo::test {

// Drilling into a row shows exactly that row's sessions (hits, for a report that counts hits): the same
// report computed with the row's selection filter counts as many as the row did, and when each session has
// one key, shows that row alone. rowsWithoutFilter: rows whose key no filter can name.
template <class Report>
void ExpectDrillDownsRoundTrip(TReportManager& manager, const TTableReport& report, bool oneKeyPerSession,
                               const std::set<std::string>& rowsWithoutFilter = {}) {
    ASSERT_GT(report.RowCount(), 0);
    for (int row = 0; row < report.RowCount(); ++row) {
        const std::string name = report.CellText(row, 0);
        if (rowsWithoutFilter.contains(name))
            continue;
        Report drilled(manager);
        drilled.SetParams(report.SelectionParams(row), false);
        EXPECT_EQ(drilled.Result().Total, report.Row(row).Count) << name << "\n" << drilled.Params.Text();
        if (oneKeyPerSession) {
            ASSERT_EQ(drilled.RowCount(), 1) << name << "\n" << drilled.Params.Text();
            EXPECT_EQ(drilled.CellText(0, 0), name);
        }
    }
}

} // namespace qfo::test

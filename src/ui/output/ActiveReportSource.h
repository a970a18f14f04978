#pragma once

namespace qfo {

class TBookmarkList;
class TReport;
class TReportWindow;

// What exporting, printing and mailing read of the window they serve: the report on show in its active
// tab, the bookmarks the report tree lists after the fixed nodes, and the window reports render in.
class TActiveReportSource {
public:
    virtual ~TActiveReportSource() = default;

    // The report on show in the active tab; null when none is open.
    virtual const TReport* ActiveReport() const = 0;
    virtual const TBookmarkList& Bookmarks() const = 0;
    virtual TReportWindow& ReportWindow() = 0;
};

} // namespace qfo

#pragma once

#include <string>

namespace qfo {

// What a report's frame header shows.
struct TReportHeader {
    int ImageIndex = -1; // the report tree's image of the report's node; -1 shows none
    std::string Caption;
    std::string HelpText;
    bool ShowHelp = false;
    bool operator==(const TReportHeader&) const = default;
};

// A report's frame as the report drives it: the user interface implements it with a list frame or a plain
// frame on the report tab's panel; tests record the calls.
class TReportView {
public:
    virtual ~TReportView() = default;

    // Places the frame and the report's parameter pages on the tab's panels and shows them; a list frame
    // reads its column widths.
    virtual void SignIn() = 0;
    // Stores a list's column widths, hides the frame and the parameter pages and takes them off the panels.
    virtual void Hide() = 0;
    virtual void SetHeader(const TReportHeader& header) = 0;
    // The report's rows or chart changed: the frame shows them, or its no-data panel when there are none.
    virtual void ResultChanged() = 0;
    virtual void CopyToClipboard() = 0;

    // Whether the frame shows the rows in a list; the calls below serve list frames only.
    virtual bool IsList() const = 0;
    // The selected row and the top visible row; -1 when no row is selected.
    virtual int SelectedRow() const = 0;
    virtual int TopRow() const = 0;
    // Selects a row and scrolls it into view.
    virtual void SelectRow(int row) = 0;
    // Scrolls the list so that the row is the top row.
    virtual void ScrollToTop(int row) = 0;
    virtual void FocusList() = 0;
    // Marks the sort column and direction in the list's header.
    virtual void SetSort(int column, int direction) = 0;
    // Suspends and resumes the list's repainting during a computation.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
};

} // namespace qfo

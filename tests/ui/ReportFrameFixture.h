#pragma once

#include "WindowFixture.h"
#include "reports/ReportActions.h"
#include "ui/frames/ReportFrames.h"
#include "ui/frames/ReportListFrame.h"
#include "ui/mainwindow/QuarryMain.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <stdexcept>
#include <string>

namespace qfo::test {

// Three clients: one from a web page, one from a script address, one without a referrer; two pages each.
// The second comes back hours later for one page, so that its host has two sessions.
inline std::string RefererLog() {
    const char* referers[] = {"http://ref.example.org/from", "javascript:alert(1)", "-"};
    std::string text;
    for (int client = 0; client < 3; ++client)
        for (int page = 0; page < 2; ++page)
            text += LogLine(client, 10, 3600 + client * 60 + page * 5,
                            "/page" + std::to_string(page) + ".html", page == 0 ? referers[client] : "-");
    return text + LogLine(1, 10, 4 * 3600, "/page1.html");
}

// The window with its real report frames over the small project.
class TReportFrameFixture : public TWindowFixture {
protected:
    void OpenReport(int nodeIndex, const std::string& log = SmallLog()) {
        if (!window) {
            const std::string project = WriteProject(log);
            window = CreateMainWindow(*services_);
            window->show();
            window->OpenProjectFile(project, TOpenMode::Analyse);
        }
        window->SelectReport(nodeIndex, false, false);
        QApplication::processEvents();
    }
    TReportListFrame& Frame() const {
        auto* frame = dynamic_cast<TReportListFrame*>(ShownReport()->GetReportFrame());
        if (!frame)
            throw std::runtime_error("no list frame");
        return *frame;
    }
    // The row whose cell of the column holds the text.
    int RowOf(const std::string& name, int column = 0) const {
        for (int row = 0; row < ShownReport()->RowCount(); ++row)
            if (ShownReport()->CellText(row, column) == name)
                return row;
        throw std::runtime_error("no row " + name);
    }
    // Presses the mouse button on the row (-1: below the last row) and lets the drill-down run.
    void PressRow(int row, Qt::MouseButton button, int column = 0) {
        QTableView* list = Frame().List();
        const int y = row < 0 ? list->viewport()->height() - 2 : list->rowViewportPosition(row) + 3;
        const int x = list->columnViewportPosition(column) + 3;
        QTest::mousePress(list->viewport(), button, {}, QPoint(x, y));
        QTest::mouseRelease(list->viewport(), button, {}, QPoint(x, y));
        QApplication::processEvents();
    }
    QAction* Item(const char* name) const {
        auto* item = Frame().Popup()->findChild<QAction*>(name);
        if (!item)
            throw std::runtime_error(std::string("no item ") + name);
        emit Frame().Popup()->aboutToShow();
        return item;
    }
    // The visible top-level items of the popup as it opens, separators as "-", the copy items left out.
    std::string PopupItems() const {
        QMenu* popup = Frame().Popup();
        emit popup->aboutToShow();
        std::string items;
        for (QAction* action : popup->actions()) {
            if (action->objectName().startsWith("Copy"))
                break;
            if (!action->isVisible())
                continue;
            items += (items.empty() ? "" : "|");
            items += action->isSeparator() ? std::string("-") : action->text().toStdString();
            if (!action->isSeparator() && !action->isEnabled())
                items += "(off)";
        }
        return items;
    }
};

} // namespace qfo::test

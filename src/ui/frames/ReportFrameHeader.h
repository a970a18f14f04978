#pragma once

#include "reports/ReportView.h"

#include <QFrame>

class QLabel;
class QToolButton;

namespace qfo {

// The band at the top of a report's frame: the report's tree image and name, and the List, Chart and Info
// buttons on the right.
class TReportFrameHeader final : public QFrame {
    Q_OBJECT
public:
    explicit TReportFrameHeader(QWidget* parent = nullptr);

    void SetHeader(const TReportHeader& header);
    // List and Chart show only for a report that has both.
    void SetViewButtonsVisible(bool visible);
    bool ChartChosen() const;
    void SetInfoDown(bool down);

signals:
    void NameClicked();
    void ListOrChartChosen(bool chart);
    void InfoToggled(bool shown);

private:
    QToolButton* HeaderButton(const char* name, const QString& caption, const QString& hint);

    QLabel* image_;
    QToolButton* name_;
    QToolButton* list_;
    QToolButton* chart_;
    QToolButton* info_;
};

} // namespace qfo

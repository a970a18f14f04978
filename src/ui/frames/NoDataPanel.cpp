/*
 * Shows a fixed white page of plain-text labels that explain why a report may have no data. A
 * table of lines, each tagged as title, lead, heading or body text, is walked in order, and the
 * tag alone decides each label's pixel size, boldness, colour and indent. Labels are named
 * LabNoData1 upward in table order, and a final stretch keeps them packed at the top.
 */
#include "ui/frames/NoDataPanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qfo {
namespace {

// A line's kind decides only how it looks; its text is shown as written.
enum class TLine { Title, Lead, Heading, Text };

struct TNoDataLine {
    TLine Kind;
    const char* Text;
};

constexpr TNoDataLine Lines[] = {
    {TLine::Title, "No data"},
    {TLine::Lead, "There's no data for current report. Possible reasons:"},
    {TLine::Heading, "1. Parameters"},
    {TLine::Text,
     "If you can see other reports properly, check your parameters and try to remove them one by one."},
    {TLine::Heading, "2. Global Filters"},
    {TLine::Text,
     "Check File | Properties, Global Filters tab. Remove offending filter (or all if you are unsure "
     "which one) and click Analyze button. Also check if Date filter (General tab) corresponds to "
     "dates contained in selected log files."},
    {TLine::Heading, "3. No specific data in log files"},
    {TLine::Text,
     "Some log file configurations don't include all possible data. If you can see other reports "
     "properly and Parameters are empty, this could be the case."},
    {TLine::Heading, "4. Parsing problems"},
    {TLine::Text,
     "It's possible that files don't contain valid web server logs or log file format is unsupported "
     "by Quarry Fen Orbit. Please choose Tools | Parsing Problems and, if you don't see an obvious "
     "solution, use \"Send\" button so we can investigate and possibly resolve the issue."},
};

} // namespace

TNoDataPanel::TNoDataPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName("NoDataPanel");
    // Auto-fill makes the white Window colour set below paint behind the labels; without it the
    // parent's background would show through.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    int number = 1;
    for (const TNoDataLine& line : Lines) {
        auto* label = new QLabel(QString::fromUtf8(line.Text), this);
        label->setObjectName(QString("LabNoData%1").arg(number++));
        label->setWordWrap(true);
        // Plain text, so the quotes and vertical bars in the messages are never read as markup.
        label->setTextFormat(Qt::PlainText);
        QFont font = label->font();
        // Title 21 px, body text 13 px, lead and headings 16 px; only the title and the headings
        // are bold.
        font.setPixelSize(line.Kind == TLine::Title ? 21 : line.Kind == TLine::Text ? 13 : 16);
        font.setBold(line.Kind == TLine::Title || line.Kind == TLine::Heading);
        label->setFont(font);
        if (line.Kind == TLine::Title)
            label->setStyleSheet("color: grey;");
        // Body text is indented 44 px under its heading with 6 px below, and headings get 8 px
        // above to set the numbered reasons apart.
        if (line.Kind == TLine::Text)
            label->setContentsMargins(44, 0, 0, 6);
        if (line.Kind == TLine::Heading)
            label->setContentsMargins(0, 8, 0, 0);
        layout->addWidget(label);
    }
    layout->addStretch(1);
}

} // namespace qfo

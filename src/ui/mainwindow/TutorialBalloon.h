#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace qfo {

// One step of a tutorial: the balloon points at Control, moved by (X, Y). Position: 0 centred without a
// pointer, 1 left of the point (pointer at the right top), 2 right of it (pointer at the left top),
// 3 above it (pointer at the bottom left), 4 below it (pointer at the top left).
struct TTip {
    QString Text; // rich text
    QWidget* Control = nullptr;
    int X = 0, Y = 0;
    int Position = 0;
    bool HideNext = false;
    bool NoTimer = false;
};

// The stay-on-top balloon that walks through a tutorial's steps. On closing it writes its setting: true
// while "Don't show again" is unchecked, so the tutorial comes again; "Reset All Tutorials" sets them all.
class TTutorialBalloon final : public QWidget {
    Q_OBJECT
public:
    TTutorialBalloon(std::vector<TTip> tips, QString title, std::string settingName);

    int StepIndex() const { return step_; }
    void ShowStep();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Next();

    std::vector<TTip> tips_;
    QString title_;
    std::string settingName_;
    int step_ = 0;
    int pointer_ = 0; // the position kind the shape was built for
    QLabel* titleBar_;
    QWidget* topStrip_;
    QLabel* text_;
    QCheckBox* dontShow_;
    QPushButton* next_;
    QTimer* timer_;
    // The window that keeps the keyboard while the balloon shows: the one its tips point into.
    QPointer<QWidget> returnTo_;
};

// Closes the balloon that is open, then opens one on the first step.
void ShowTutorial(std::vector<TTip> tips, const QString& title, const std::string& settingName);
void CloseTutorial();
// The balloon that is open, if any.
TTutorialBalloon* OpenTutorial();

} // namespace qfo

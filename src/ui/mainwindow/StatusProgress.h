#pragma once

#include "loading/progress/ProgressDisplay.h"

#include <QEventLoop>
#include <QObject>
#include <functional>

class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QToolButton;

namespace qfo {

class TProgress;

// The status bar's items: the plain text, and while a progress runs its animation, its bar with the caption
// inside, the priority menu and the stop item.
class TStatusProgress final : public QObject, public TProgressDisplay {
    Q_OBJECT
public:
    explicit TStatusProgress(QStatusBar& statusBar);

    // The progress whose cancel request the stop item raises.
    void SetProgress(TProgress* progress) { progress_ = progress; }
    // While the predicate holds, the user's clicks and keys are handled during a progress (a busy guard holds
    // off every command but Stop and Priority). Otherwise they wait until the work ends: a report computing
    // must not have a second one started from inside it.
    void AllowUserInputWhile(std::function<bool()> allowed) { inputAllowed_ = std::move(allowed); }

    int FrameCount(TProgressAnimation animation) const override;
    void ShowProgress(const TProgressBar& bar, bool showPriority, bool showStop) override;
    void SetPosition(std::int64_t position) override;
    void UpdateProgress(const TProgressBar& bar) override;
    void ProcessMessages() override;
    void ProcessMessagesUntil(const std::function<bool()>& finished) override;
    void HideProgress() override;
    void SetStatusText(std::string_view text) override;

    // The plain text, as hints show there.
    QLabel& StatusText() const { return *statusText_; }
    // Shows the priority of the setting "Priority" in the menu and applies it to the main thread.
    void ApplyPriority();

private:
    void SetRange(const TProgressBar& bar);
    void ShowFrame(const TProgressBar& bar);

    QEventLoop::ProcessEventsFlags EventsToHandle() const;

    TProgress* progress_ = nullptr;
    std::function<bool()> inputAllowed_;
    QLabel* statusText_;
    QLabel* image_;
    QProgressBar* bar_;
    QToolButton* priority_;
    QMenu* priorityMenu_;
    QActionGroup* priorities_;
    QToolButton* stop_;
    // Positions are scaled to the bar's int range when a maximum exceeds it.
    std::int64_t scale_ = 1;
    // The value the bar shows, and whether it takes it with the next events.
    int shownValue_ = 0;
    bool valuePosted_ = false;
};

} // namespace qfo

#pragma once

#include <QWidget>
#include <string_view>

class QLabel;
class QProgressBar;
class QTimer;

namespace qfo {

// The borderless start-up window: one step of text and progress per reference file, shown for at least
// three seconds unless clicked.
class TSplash final : public QWidget {
    Q_OBJECT
public:
    static constexpr int Steps = 10;
    static constexpr int MinimumMilliseconds = 3000;

    TSplash();

    // Shows one start-up step and paints it at once.
    void Step(std::string_view text);
    // Waits, handling events, until the minimum time has passed or the splash was clicked; then closes.
    void CloseWhenShownLongEnough();
    bool Waiting() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* progressText_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QTimer* timer_ = nullptr;
};

} // namespace qfo

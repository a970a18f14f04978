#pragma once

#include "loading/progress/ProgressDisplay.h"

#include <cstdint>
#include <string_view>

namespace qfo::test {

// A status bar that shows nothing and counts the rounds of event processing.
class TQuietDisplay final : public TProgressDisplay {
public:
    int FrameCount(TProgressAnimation) const override { return 1; }
    void ShowProgress(const TProgressBar&, bool, bool) override {}
    void SetPosition(std::int64_t) override {}
    void UpdateProgress(const TProgressBar&) override {}
    void ProcessMessages() override { ++Processed; }
    void HideProgress() override {}
    void SetStatusText(std::string_view) override {}
    int Processed = 0;
};

} // namespace qfo::test

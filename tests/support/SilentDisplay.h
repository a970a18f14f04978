/*
 * Stands in for the progress display where code under test needs one, with every call doing
 * nothing and one animation frame reported for any animation.
 */
#pragma once

#include "loading/ProgressDisplay.h"

namespace qfo::test {

// A progress display that shows nothing.
class TSilentDisplay final : public TProgressDisplay {
public:
    int FrameCount(TProgressAnimation) const override { return 1; }
    void ShowProgress(const TProgressBar&, bool, bool) override {}
    void SetPosition(std::int64_t) override {}
    void UpdateProgress(const TProgressBar&) override {}
    void ProcessMessages() override {}
    void HideProgress() override {}
};

} // namespace qfo::test

#pragma once

#include "platform/NetworkOptions.h"
#include "support/LocalServer.h"
#include "support/StateWait.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace qfo::test {

// What the network tests of one suite share: a folder, a trusted throw-away certificate and one that is not
// trusted, and short time-outs.
struct TNetworkWorld {
    TTempFolder Temp;
    TTestCertificate Trusted = MakeCertificate(Temp.Path(), "trusted");
    TTestCertificate Untrusted = MakeCertificate(Temp.Path(), "untrusted");

    TNetworkOptions Options() const {
        TNetworkOptions options;
        options.ConnectTimeoutSeconds = 5;
        options.LowSpeedLimitBytes = 1000;
        options.LowSpeedTimeSeconds = 2;
        options.CaFile = Trusted.Cert.string();
        return options;
    }
};

// Fails the test when a step hangs on a wait that should have ended it (a timeout not applied, a cancel not
// seen): the bound is far above what a loaded machine needs, so it never measures speed.
class TTimeBound {
public:
    ~TTimeBound() { EXPECT_LT(std::chrono::steady_clock::now() - start, StateWaitLimit) << "hung"; }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Content of a log file large enough for several progress reports.
inline std::string SampleLog(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "127.0.0.1 - - [10/Jun/2024:12:00:00 +0000] \"GET /page" + std::to_string(i) +
                ".html HTTP/1.1\" 200 1234\r\n";
    }
    return text;
}

} // namespace qfo::test

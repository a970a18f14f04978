// The resolving benchmark, off screen; prints one key=value a line:
//   - the resolving list window opened on a cache of many entries, up to its first paint;
//   - a resolving run over many addresses whose lookups each take a fixed time, in the progress window, with
//     its time against the ideal (addresses x delay / workers) and the longest the event loop was held.
//
//   qfo-bench-resolving [CACHE_ENTRIES [ADDRESSES [DELAY_MS [WORKERS]]]]   (1000000 20000 20 20)
#include "model/ResolvedDomainList.h"
#include "support/FakeClock.h"
#include "ui/ScriptedServices.h"
#include "ui/resolving/ResolvingForm.h"
#include "ui/resolving/ResolvingProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

using namespace qfo;

TIPAddress NthAddress(std::uint32_t n) {
    TIPAddress address;
    address.SetIPv4(0x0A000000u + n);
    return address;
}

void FillCache(TResolvedDomainList& cache, std::uint32_t count) {
    std::lock_guard lock(ResolvedDomainsLock);
    cache.BeginBulkAdd(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        TResolvedDomainItem* entry = cache.FindOrAdd(NthAddress(i));
        if (i % 3 == 0)
            entry->SetHostName("host" + std::to_string(i) + ".example.org", 45000);
    }
    cache.EndBulkAdd();
}

// What the windows need of the outside world; nothing of it is used while measuring.
struct TQuietServices {
    test::TScriptedPrompter Prompter;
    test::TRecordingShell Shell;
    test::TFakeClock Clock;
    TAppServices Services{nullptr, Prompter, Shell, Clock};
};

void OpenWindow(std::uint32_t entries) {
    TResolvedDomainList cache;
    FillCache(cache, entries);
    TQuietServices quiet;
    QElapsedTimer timer;
    timer.start();
    TResolvingForm form(cache, quiet.Services, [](std::vector<TResolvedDomainItem*>) {});
    form.show();
    QApplication::processEvents();
    form.grab(); // the first paint of the visible rows
    std::cout << "window_entries=" << cache.Count() << "\nwindow_open_ms=" << timer.elapsed() << "\n";
}

void ResolveRun(std::uint32_t addresses, int delayMs, int workers) {
    TResolvedDomainList cache;
    FillCache(cache, addresses);
    std::vector<TResolvedDomainItem*> entries;
    for (int i = 0; i < cache.Count(); ++i)
        entries.push_back(cache.GetItem(i));
    TResolvingSettings settings;
    settings.WorkerCount = workers;
    settings.Resolver = [delayMs](const TIPAddress&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        return TLookupResult{true, "resolved.example.org"};
    };
    TQuietServices quiet;
    TResolvingProgress window(entries, settings, quiet.Services);
    // The event loop's longest gap: a timer that should fire every 10 ms.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    ticker.start(10);
    window.show();
    while (window.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = static_cast<double>(timer.elapsed()) / 1000;
    std::cout << "resolve_addresses=" << addresses << "\nresolve_delay_ms=" << delayMs
              << "\nresolve_workers=" << workers << "\nresolve_seconds=" << seconds
              << "\nresolve_ideal_seconds=" << static_cast<double>(addresses) * delayMs / 1000 / workers
              << "\nresolve_successes=" << window.Run().Successes()
              << "\nresolve_longest_event_loop_gap_ms=" << longestGap << "\n";
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto arg = [&](int index, long fallback) {
        return argc > index ? std::atol(argv[index]) : fallback;
    };
    QApplication application(argc, argv);
    OpenWindow(static_cast<std::uint32_t>(arg(1, 1000000)));
    ResolveRun(static_cast<std::uint32_t>(arg(2, 20000)), static_cast<int>(arg(3, 20)),
               static_cast<int>(arg(4, 20)));
    return 0;
}

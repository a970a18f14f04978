// Feeds arbitrary bytes to the loading road as whole small log files: format detection, UTF-16 evidence and
// decoding, the line cutter and the parse stage, the file plain, as the member of a zip or tar archive, or
// itself taken for an archive. A load must end with its lines and problems counted, never crash or hang.
// The first byte picks the way.
#include "ScratchFile.h"
#include "loading/LoadHarness.h"
#include "support/ArchiveFixtures.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

qfo::test::TLoadHarness& Harness() {
    static qfo::test::TLoadHarness harness;
    static const bool prepared = [] {
        harness.Options.UseCache = false;
        harness.Options.KnownFilesFileName = (qfo::fuzz::ScratchFolder() / "KnownFiles.dat").string();
        harness.Options.TempFolder = (qfo::fuzz::ScratchFolder() / "Temp").string();
        return true;
    }();
    (void)prepared;
    return harness;
}

std::string WriteLog(std::uint8_t pick, std::string_view bytes) {
    using qfo::test::TFixtureFormat;
    switch (pick % 4) {
    case 0:
        return qfo::fuzz::WriteScratch("fuzz.log", bytes).string();
    case 1:
    case 2: {
        const bool zip = pick % 4 == 1;
        const std::filesystem::path path = qfo::fuzz::ScratchFolder() / (zip ? "fuzz.zip" : "fuzz.tar");
        qfo::test::WriteArchive(path, zip ? TFixtureFormat::Zip : TFixtureFormat::Tar,
                                {{"access.log", std::string(bytes)}});
        return path.string();
    }
    default:
        return qfo::fuzz::WriteScratch(pick & 4 ? "fuzz.tar" : "fuzz.zip", bytes).string();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const qfo::test::TLoadOutcome outcome = Harness().Load({{WriteLog(data[0], input), ""}});
    // Every hit is a line read.
    if (outcome.Hits.size() > static_cast<std::size_t>(outcome.LinesRead))
        __builtin_trap();
    return 0;
}

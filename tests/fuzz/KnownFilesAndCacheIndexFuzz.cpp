// Feeds arbitrary bytes to the readers of the loading's own lists: "KnownFiles.dat" and the cache folder's
// "index.dat". Bad lines are skipped; nothing may crash, hang or allocate beyond the input. The first byte
// picks the reader.
#include "ScratchFile.h"
#include "loading/cache/Caching.h"
#include "loading/cache/KnownFiles.h"
#include "support/RecordingPrompter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Warnings of damaged files are kept from the console.
    qfo::test::RecordingPrompter prompter;
    if (data[0] % 2 == 0) {
        const qfo::TKnownFiles known(qfo::fuzz::WriteScratch("KnownFiles.dat", input).string(), prompter);
        for (const qfo::TKnownFile* record : known.Records())
            known.ShouldLoad(record->Name, 1000, 0, 45000, 46000);
    } else {
        static const std::filesystem::path folder = qfo::fuzz::ScratchFolder() / "Cache";
        std::filesystem::create_directories(folder);
        qfo::fuzz::WriteScratch("Cache/index.dat", input);
        qfo::TCaching cache(folder.string() + "/", qfo::TCacheSettings{}, "");
        cache.LoadIndex();
        std::vector<std::string> logs;
        cache.AddCachedLogs(logs, "*");
    }
    return 0;
}

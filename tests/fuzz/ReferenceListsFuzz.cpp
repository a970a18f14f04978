// Feeds arbitrary bytes to the readers of the shipped reference text lists (operating systems, browsers,
// spiders, statuses, countries, regions, search engines) as whole files: they must load what they can or
// raise std::runtime_error naming the file, never crash or hang. The first byte picks the list.
#include "ScratchFile.h"
#include "model/Globals.h"
#include "model/IDList.h"
#include "model/IntIDList.h"
#include "model/LocationNameList.h"
#include "model/ReferenceFile.h"
#include "model/SearchEngine.h"
#include "model/SpiderList.h"
#include "support/RecordingPrompter.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

void Load(std::uint8_t pick, const std::string& file, qfo::TPrompter& prompter) {
    switch (pick % 9) {
    case 0:
        qfo::OSPatternList.LoadFromFile(file, prompter);
        qfo::OSPatternList.FindBestMatch("Mozilla/5.0 (X11; Linux x86_64)");
        break;
    case 1:
        qfo::BrowserPatternList.LoadFromFile(file, prompter);
        qfo::BrowserPatternList.FindBestMatch("Mozilla/5.0 Firefox/120.0");
        break;
    case 2:
        qfo::SpiderAgentList.LoadFromFile(file);
        qfo::SpiderAgentList.Matches("Googlebot/2.1");
        break;
    case 3:
        qfo::SpiderDomainList.LoadFromFile(file);
        qfo::SpiderDomainList.Matches(nullptr, "crawl.example.com");
        break;
    case 4:
        qfo::StatusNameList.LoadFromFile(file);
        break;
    case 5:
        qfo::CountryNameList.LoadFromFile(file);
        break;
    case 6:
        qfo::RegionNameList.LoadFromFile(file);
        break;
    case 7: {
        qfo::TSearchEngineDescriptorList engines;
        engines.LoadFromFile(file);
        engines.FindBest("www.google.com/search?q=a");
        break;
    }
    default:
        for (const std::string& line : qfo::ReadReferenceLines(file))
            if (qfo::IsDataLine(line))
                qfo::SplitDataFields(line);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Warnings of damaged files are kept from the console.
    qfo::test::RecordingPrompter prompter;
    try {
        Load(data[0], qfo::fuzz::WriteScratch("list.dat", input).string(), prompter);
    } catch (const std::runtime_error&) {
    }
    return 0;
}

/*
 * Loads each start-up reference file into its global list in a fixed order, reports each step
 * through the optional callback, and turns the first reader failure into an EReferenceDataError
 * that names the file; ReferenceDataErrorText builds the closing message from that error.
 */
#include "model/ReferenceData.h"

#include "model/CountryIPRangeList.h"
#include "model/Globals.h"
#include "model/IDList.h"
#include "model/IntIDList.h"
#include "model/LocationNameList.h"
#include "model/ResolvedDomainList.h"
#include "platform/DataFolders.h"

namespace qfo {

void LoadReferenceData(TPrompter& prompter, const std::function<void(std::string_view stepText)>& onStep) {
    std::string current;
    // Each step stores its file name before loading so the catch can name that file; any
    // std::exception from the reader is rethrown as EReferenceDataError, which skips every later
    // step.
    const auto step = [&](std::string_view text, std::string fileName, const auto& load) {
        current = std::move(fileName);
        // onStep defaults to an empty std::function, so it is tested before the call.
        if (onStep)
            onStep(text);
        try {
            load(current);
        } catch (const std::exception& error) {
            throw EReferenceDataError(current, error.what());
        }
    };
    step("Loading resolved domains...", GetResolvedDomainsFileName(),
         [&prompter](const std::string& file) { ResolvedDomains.LoadFromFile(file, prompter); });
    step("Loading operating systems list...", GetOSFileName(),
         [&prompter](const std::string& file) { OSPatternList.LoadFromFile(file, prompter); });
    step("Loading spiders...", GetSpiderListFileName(),
         [](const std::string& file) { SpiderAgentList.LoadFromFile(file); });
    step("Loading spider domains...", GetSpiderDomainsFileName(),
         [](const std::string& file) { SpiderDomainList.LoadFromFile(file); });
    step("Loading user agents...", GetUserAgentsFileName(),
         [&prompter](const std::string& file) { BrowserPatternList.LoadFromFile(file, prompter); });
    step("Loading status list...", GetStatusesFileName(),
         [](const std::string& file) { StatusNameList.LoadFromFile(file); });
    step("Loading countries...", GetCountriesFileName(),
         [](const std::string& file) { CountryNameList.LoadFromFile(file); });
    step("Loading regions...", GetRegionsFileName(),
         [](const std::string& file) { RegionNameList.LoadFromFile(file); });
    step("Loading cities...", GetIPToCityFileName(),
         [&prompter](const std::string& file) { IPRangeList.LoadFromFile(file, prompter); });
}

std::string ReferenceDataErrorText(const EReferenceDataError& error) {
    const std::string message = error.what();
    // The file name is added in brackets only when the reader's message does not already contain
    // it: message "bad line" for file "x.txt" gives " (x.txt)".
    const std::string detail =
        message.find(error.FileName) == std::string::npos ? " (" + error.FileName + ")" : std::string();
    return "Error reading necessary files" + detail +
           ". It's possible that application is not installed properly.\r\n" + message +
           "\r\n\r\nPlease try to reinstall.";
}

} // namespace qfo

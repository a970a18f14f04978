// Feeds arbitrary bytes to the readers of a project: the ".qfo" file with its locations, a report's
// parameter list and a stored password. They must load or raise std::runtime_error, never crash or hang.
// The first byte picks the reader.
#include "ScratchFile.h"
#include "model/Location.h"
#include "model/QFOFile.h"
#include "platform/Protector.h"
#include "reports/ParamList.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The password key is made in a folder of the run, never in the user's own.
    const std::string home = qfo::fuzz::ScratchFolder().string();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    qfo::ProtectText("made once, so that the reading side has a key to try");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        qfo::TQFOFile project;
        try {
            project.Load(qfo::fuzz::WriteScratch("fuzz.qfo", input).string());
        } catch (const std::runtime_error&) {
            return 0;
        }
        for (int i = 0; i < project.GetLocationCount(); ++i) {
            qfo::TLocation& location = project.GetLocation(i);
            location.GetLocationType();
            location.GetPassword();
            location.GetFTPPort();
        }
        break;
    }
    case 1: {
        const qfo::TParamList params = qfo::TParamList::FromText(input);
        params.IntValue("Count", 0);
        qfo::TParamList::FromText(params.Text());
        break;
    }
    default:
        qfo::UnprotectText(input);
        break;
    }
    return 0;
}

#include "model/ReferenceData.h"

#include "support/RecordingPrompter.h"
#include "support/TestFolders.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace qfo {
namespace {

enum class TDamage { Missing, Folder, TooLarge, CutShort };

// A copy of the shipped reference data in a data folder of its own, with one file damaged.
void CopyReferenceData(const std::filesystem::path& folder) {
    for (const char* name : {"OS.dat", "UserAgent.dat", "SpiderList.dat", "SpiderDomains.dat", "Statuses.dat",
                             "countries.dat", "regions.dat", "SearchEngines.dat"})
        std::filesystem::copy_file(std::filesystem::path(QFO_SOURCE_DATA) / name, folder / name);
    std::filesystem::copy_file(QFO_BUILD_DATA "/ip2city.dat", folder / "ip2city.dat");
}

void Damage(const std::filesystem::path& file, TDamage damage) {
    switch (damage) {
    case TDamage::Missing:
        std::filesystem::remove(file);
        break;
    case TDamage::Folder:
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
        break;
    case TDamage::TooLarge: // sparse: no disk is used
        std::ofstream(file, std::ios::app).close();
        std::filesystem::resize_file(file, (std::uintmax_t{1} << 30) + 1);
        break;
    case TDamage::CutShort:
        std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2 + 3);
        break;
    }
}

// A reference file that cannot be read at start stops the start with a message naming it; a missing list of
// patterns, or a file damaged but readable, is used as far as it goes after a message naming it. Nothing is
// written over it.
TEST(ReferenceData, AMissingOrDamagedFileAtStartIsNamed) {
    struct Case {
        const char* file;
        TDamage damage;
        bool stopsStart;
    };
    const Case cases[] = {
        {"OS.dat", TDamage::Missing, false},         {"UserAgent.dat", TDamage::Folder, true},
        {"SpiderList.dat", TDamage::TooLarge, true}, {"Statuses.dat", TDamage::Missing, true},
        {"countries.dat", TDamage::TooLarge, true},  {"regions.dat", TDamage::Folder, true},
        {"ip2city.dat", TDamage::Missing, true},     {"ip2city.dat", TDamage::TooLarge, true},
        {"ip2city.dat", TDamage::CutShort, false},   {"domains.dat", TDamage::TooLarge, false},
        {"domains.dat", TDamage::Folder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(static_cast<int>(c.damage)));
        const test::ScopedDataFolder folder;
        CopyReferenceData(folder.Path());
        const std::filesystem::path file = folder.Path() / c.file;
        Damage(file, c.damage);
        const auto before = std::filesystem::exists(file) && std::filesystem::is_regular_file(file)
                                ? std::filesystem::file_size(file)
                                : 0;
        test::RecordingPrompter prompter;
        std::string message;
        try {
            LoadReferenceData(prompter);
            EXPECT_FALSE(c.stopsStart);
            ASSERT_FALSE(prompter.messages.empty());
            message = prompter.messages[0];
        } catch (const EReferenceDataError& error) {
            EXPECT_TRUE(c.stopsStart) << error.what();
            EXPECT_EQ(error.FileName, file.string());
            message = ReferenceDataErrorText(error);
        }
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        if (before > 0) {
            EXPECT_EQ(std::filesystem::file_size(file), before);
        }
    }
}

} // namespace
} // namespace qfo

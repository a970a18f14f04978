/*
 * Keeps a combo box's recent values in the registry center's key values, one setting per slot;
 * adding reads the whole stored list, lets TRecentStringList place the text, and writes each of
 * its entries back.
 */
#include "ui/widgets/RecentSettings.h"

#include "model/RegistryCenter.h"
#include "model/SettingValue.h"

namespace qfo {
namespace {

constexpr int RecentCount = 20;

std::string SettingName(const std::string& stem, int index) {
    // Index 0 is stored as stem1, so the last slot, index 19, is stem20.
    return stem + std::to_string(index + 1);
}

} // namespace

TRecentStringList ReadRecentSetting(const std::string& stem) {
    TRecentStringList recent(RecentCount);
    const TKeyValues& values = GetRegistryCenter().Values();
    // Empty values count: they keep the numbering of the stored list.
    for (int index = 0; index < RecentCount; ++index)
        recent.Add(VarToStr(values.GetValue(SettingName(stem, index))));
    return recent;
}

void AddRecentSetting(const std::string& stem, std::string_view text) {
    TRecentStringList recent = ReadRecentSetting(stem);
    recent.AddRecent(text);
    TKeyValues& values = GetRegistryCenter().Values();
    for (int index = 0; index < recent.Count(); ++index)
        values.SetValue(SettingName(stem, index), recent[index]);
}

} // namespace qfo

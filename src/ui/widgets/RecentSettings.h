#pragma once

#include "model/RecentStringList.h"

#include <string>
#include <string_view>

namespace qfo {

// A combo box's recent values as the settings store keeps them: "stem1" to "stem20", value 1 the most
// recent. Every page of a kind shares them, and they outlive the program through the store.
TRecentStringList ReadRecentSetting(const std::string& stem);
// Makes the text the most recent value and writes the whole list back.
void AddRecentSetting(const std::string& stem, std::string_view text);

} // namespace qfo

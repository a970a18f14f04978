#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace qfo {

// A setting's value; the kind of a setting's default decides how it is stored.
using TSettingValue = std::variant<std::int32_t, double, bool, std::string>;

enum class TSettingKind { Integer, Float, Boolean, String };

TSettingKind KindOf(const TSettingValue& value);

// Conversions between the kinds, as readers and writers of settings need them. Raise std::runtime_error
// ("Could not convert variant of type (String) into type (Integer)") when the value has no such form.
std::int32_t VarToInt(const TSettingValue& value);
double VarToFloat(const TSettingValue& value);
bool VarToBool(const TSettingValue& value);
std::string VarToStr(const TSettingValue& value);
TSettingValue VarAsKind(const TSettingValue& value, TSettingKind kind);

// Strict readers of stored texts: nothing unless the whole text is a value of the kind.
bool TryTextToInt(std::string_view text, std::int32_t& result);
bool TryTextToFloat(std::string_view text, double& result);
bool TryTextToBool(std::string_view text, bool& result);

} // namespace qfo

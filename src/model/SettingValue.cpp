/*
 * Converts setting values held in a variant of int32, double, bool and string between those kinds.
 * Each VarTo function returns the held value directly when it is already that kind, converts from
 * the others, and throws std::runtime_error naming both kinds when it cannot. VarAsKind dispatches
 * on the requested kind. The TryText parsers accept only a whole, non-empty text.
 */
#include "model/SettingValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace qfo {
namespace {

// Float's name is "Double"; String and any value outside the enum both give "String".
const char* KindName(TSettingKind kind) {
    switch (kind) {
    case TSettingKind::Integer:
        return "Integer";
    case TSettingKind::Float:
        return "Double";
    case TSettingKind::Boolean:
        return "Boolean";
    case TSettingKind::String:
        break;
    }
    return "String";
}

[[noreturn]] void ConversionError(const TSettingValue& value, TSettingKind kind) {
    throw std::runtime_error(std::string("Could not convert variant of type (") + KindName(KindOf(value)) +
                             ") into type (" + KindName(kind) + ")");
}

} // namespace

// Relies on the enum's values matching the order of the variant's alternatives.
TSettingKind KindOf(const TSettingValue& value) {
    return static_cast<TSettingKind>(value.index());
}

bool TryTextToInt(std::string_view text, std::int32_t& result) {
    std::int32_t value = 0;
    // from_chars takes no leading whitespace or '+'; the end check rejects trailing text such as
    // "12a", and an out-of-range number sets an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    result = value;
    return true;
}

bool TryTextToFloat(std::string_view text, double& result) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // isfinite rejects "inf" and "nan", which from_chars parses.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    result = value;
    return true;
}

bool TryTextToBool(std::string_view text, bool& result) {
    std::int32_t number = 0;
    // Only these two spellings of each word are accepted; otherwise any integer is, with nonzero
    // meaning true, so "2" is true and "TRUE" fails.
    if (text == "true" || text == "True")
        result = true;
    else if (text == "false" || text == "False")
        result = false;
    else if (TryTextToInt(text, number))
        result = number != 0;
    else
        return false;
    return true;
}

std::int32_t VarToInt(const TSettingValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return *number;
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    if (const auto* real = std::get_if<double>(&value)) {
        // nearbyint uses the current rounding mode, which by default rounds to even, so 2.5 gives
        // 2. Out-of-range values and NaN fail both bounds and end in ConversionError.
        const double rounded = std::nearbyint(*real);
        if (rounded >= std::numeric_limits<std::int32_t>::min() &&
            rounded <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(rounded);
    }
    std::int32_t result = 0;
    if (const auto* text = std::get_if<std::string>(&value); text && TryTextToInt(*text, result))
        return result;
    ConversionError(value, TSettingKind::Integer);
}

double VarToFloat(const TSettingValue& value) {
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return *number;
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    double result = 0;
    // Every other kind returned above, so the value must be a string here.
    if (TryTextToFloat(std::get<std::string>(value), result))
        return result;
    ConversionError(value, TSettingKind::Float);
}

bool VarToBool(const TSettingValue& value) {
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag;
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return *number != 0;
    if (const auto* real = std::get_if<double>(&value))
        return *real != 0;
    bool result = false;
    if (TryTextToBool(std::get<std::string>(value), result))
        return result;
    ConversionError(value, TSettingKind::Boolean);
}

std::string VarToStr(const TSettingValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return std::to_string(*number);
    // Capitalized, so that TryTextToBool reads it back.
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? "True" : "False";
    char buffer[32];
    // Shortest text that round-trips the double; a failed conversion gives an empty string.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value));
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

TSettingValue VarAsKind(const TSettingValue& value, TSettingKind kind) {
    switch (kind) {
    case TSettingKind::Integer:
        return VarToInt(value);
    case TSettingKind::Float:
        return VarToFloat(value);
    case TSettingKind::Boolean:
        return VarToBool(value);
    case TSettingKind::String:
        break;
    }
    // String, and any kind outside the enum, both convert to text.
    return VarToStr(value);
}

} // namespace qfo

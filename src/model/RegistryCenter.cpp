/*
 * Keeps typed program settings and moves them to and from the settings backend as text. Each
 * TKeyValue's default fixes its kind, and FromText and ToText convert between that kind and the
 * stored text; protected values go through the protector in both directions. TKeyValues keeps its
 * items in insertion order, which loading and saving follow, and each value lives under the
 * owner's key plus its own subkey. GetRegistryCenter hands out an installed store, or else a
 * default store built on first use.
 */
#include "model/RegistryCenter.h"

#include "model/SettingsCatalogue.h"
#include "platform/Protector.h"

#include <stdexcept>

namespace qfo {
namespace {

// A text that does not parse as the kind gives nullopt, so the caller keeps the default.
std::optional<TSettingValue> FromText(const std::string& text, TSettingKind kind) {
    switch (kind) {
    case TSettingKind::Integer: {
        std::int32_t number = 0;
        return TryTextToInt(text, number) ? std::optional<TSettingValue>(number) : std::nullopt;
    }
    case TSettingKind::Float: {
        double real = 0;
        return TryTextToFloat(text, real) ? std::optional<TSettingValue>(real) : std::nullopt;
    }
    case TSettingKind::Boolean: {
        bool flag = false;
        return TryTextToBool(text, flag) ? std::optional<TSettingValue>(flag) : std::nullopt;
    }
    case TSettingKind::String:
        break;
    }
    // For a string, an empty text counts as missing and reads as the default.
    return text.empty() ? std::nullopt : std::optional<TSettingValue>(text);
}

// The stored text of a value of the given kind.
std::string ToText(const TSettingValue& value, TSettingKind kind) {
    // The value is first converted to the default's kind; a bool is written as "true" or "false".
    const TSettingValue converted = VarAsKind(value, kind);
    if (const auto* flag = std::get_if<bool>(&converted))
        return *flag ? "true" : "false";
    return VarToStr(converted);
}

// Not owned; null means GetRegistryCenter falls back to its own default store.
TRegistryCenter* installed = nullptr;

} // namespace

std::string NormalizeKey(std::string key) {
    if (key.empty())
        return key;
    if (key.front() != '\\')
        key.insert(key.begin(), '\\');
    // Only one trailing "\" goes: "A\\" becomes "\A\".
    if (key.back() == '\\')
        key.pop_back();
    return key;
}

TKeyValue::TKeyValue(TRegistryCenter& owner, std::string name)
    : owner_(owner)
    , name_(std::move(name)) {}

void TKeyValue::SetDefaultValue(TSettingValue value) {
    default_ = std::move(value);
    // Keeps the value of the default's kind: a value of 5 with a new default "x" becomes "x",
    // while a value of the same kind stays.
    if (value_.index() != default_.index())
        value_ = default_;
}

void TKeyValue::LoadFromRegistry() {
    // Reset first, so every early return below leaves the default.
    value_ = default_;
    TSettingsBackend* backend = owner_.Backend();
    if (!backend)
        return;
    std::optional<std::string> text = backend->ReadText(owner_.GetKey() + subKey_, name_);
    // A protected setting whose stored text is not in protected form is used as it stands.
    if (text && protected_ && IsProtectedText(*text))
        text = UnprotectText(*text);
    if (!text)
        return;
    // Parsed by the default's kind, not by the current value's.
    if (auto read = FromText(*text, KindOf(default_)))
        value_ = std::move(*read);
}

void TKeyValue::SaveToRegistry() {
    TSettingsBackend* backend = owner_.Backend();
    if (!backend)
        return;
    std::string text = ToText(value_, KindOf(default_));
    // An empty text is stored unprotected, so it reads back as the default.
    if (protected_ && !text.empty())
        text = ProtectText(text);
    // For example key "\SOFTWARE\A" with subkey "\Sub" gives "\SOFTWARE\A\Sub".
    backend->WriteText(owner_.GetKey() + subKey_, name_, text);
}

TKeyValue& TKeyValues::Add() {
    // With "KeyValue1" and "KeyValue3" taken, the result is "KeyValue2".
    for (int number = 1;; ++number) {
        std::string name = "KeyValue" + std::to_string(number);
        if (!FindByName(name))
            return Add(std::move(name), std::string());
    }
}

TKeyValue& TKeyValues::Add(std::string name, TSettingValue defaultValue, std::string subKey) {
    // Items are held through unique_ptr, so references returned by Add stay valid as the vector
    // grows.
    auto& item = *items_.emplace_back(std::make_unique<TKeyValue>(owner_, std::move(name)));
    item.SetDefaultValue(std::move(defaultValue));
    // A new value starts at its default, also when the default is a text like the empty initial value.
    item.SetValue(item.GetDefaultValue());
    item.SetSubKey(std::move(subKey));
    return item;
}

TKeyValue* TKeyValues::FindByName(std::string_view name) const {
    for (const auto& item : items_)
        if (item->GetName() == name)
            return item.get();
    return nullptr;
}

TKeyValue& TKeyValues::Existing(std::string_view name) const {
    TKeyValue* item = FindByName(name);
    if (!item)
        throw std::runtime_error("Unknown setting '" + std::string(name) + "'");
    return *item;
}

TSettingValue TKeyValues::GetValue(std::string_view name) const {
    return Existing(name).GetValue();
}

void TKeyValues::SetValue(std::string_view name, TSettingValue value) {
    Existing(name).SetValue(std::move(value));
}

TRegistryCenter::TRegistryCenter(std::unique_ptr<TSettingsBackend> backend)
    : backend_(std::move(backend)) {}

void TRegistryCenter::LoadValues() {
    for (int i = 0; i < values_.Count(); ++i)
        values_.GetItem(i).LoadFromRegistry();
}

void TRegistryCenter::SaveValues() {
    std::string failed;
    for (int i = 0; i < values_.Count(); ++i) {
        TKeyValue& item = values_.GetItem(i);
        // Catches std::exception only, so the remaining items are still saved.
        try {
            item.SaveToRegistry();
        } catch (const std::exception&) {
            // Collects names as "'A', 'B'".
            failed += (failed.empty() ? "'" : ", '") + item.GetName() + "'";
        }
    }
    if (!failed.empty())
        throw std::runtime_error("Failed to set data for " + failed);
    // Reached only when every item saved, so any item failure skips the flush.
    if (backend_ && !backend_->Flush())
        throw std::runtime_error("Failed to write settings to \"" + backend_->FileName() + "\"");
}

void TRegistryCenter::RestoreWindowPos(TWindowPos& pos) {
    const std::string key = key_ + "\\WindowPos";
    bool complete = backend_ != nullptr;
    if (backend_) {
        // A missing or unparsable field keeps the caller's value and marks the position
        // incomplete.
        const auto readInt = [&](const char* name, int& field) {
            std::int32_t number = 0;
            const auto text = backend_->ReadText(key, name);
            if (text && TryTextToInt(*text, number))
                field = number;
            else
                complete = false;
        };
        readInt("Left", pos.Left);
        readInt("Top", pos.Top);
        readInt("Width", pos.Width);
        readInt("Height", pos.Height);
        bool maximized = false;
        const auto text = backend_->ReadText(key, "Maximized");
        if (text && TryTextToBool(*text, maximized))
            pos.Maximized = maximized;
        else
            complete = false;
    }
    if (!complete)
        SaveWindowPos(pos);
}

void TRegistryCenter::SaveWindowPos(const TWindowPos& pos) {
    if (!backend_)
        return;
    const std::string key = key_ + "\\WindowPos";
    backend_->WriteText(key, "Maximized", pos.Maximized ? "true" : "false");
    if (!pos.Maximized) {
        backend_->WriteText(key, "Left", std::to_string(pos.Left));
        backend_->WriteText(key, "Top", std::to_string(pos.Top));
        backend_->WriteText(key, "Width", std::to_string(pos.Width));
        backend_->WriteText(key, "Height", std::to_string(pos.Height));
    }
    backend_->Flush();
}

TRegistryCenter& GetRegistryCenter() {
    if (installed)
        return *installed;
    // Built once on first use with no backend, so it only ever holds the catalogue's defaults.
    static const std::unique_ptr<TRegistryCenter> defaults = CreateProgramSettings(nullptr);
    return *defaults;
}

void SetRegistryCenter(TRegistryCenter* center) {
    // The caller must keep the store alive while it is installed.
    installed = center;
}

} // namespace qfo

#pragma once

#include "model/SettingValue.h"
#include "platform/SettingsBackend.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qfo {

class TRegistryCenter;

// "\" in front, none at the end: "SOFTWARE\A\" becomes "\SOFTWARE\A", a single "\" becomes empty.
std::string NormalizeKey(std::string key);

// One named, typed setting with its default.
class TKeyValue {
public:
    explicit TKeyValue(TRegistryCenter& owner, std::string name);

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const TSettingValue& GetDefaultValue() const { return default_; }
    // The default's kind decides how the value is stored; a value of another kind becomes the default.
    void SetDefaultValue(TSettingValue value);
    const TSettingValue& GetValue() const { return value_; }
    void SetValue(TSettingValue value) { value_ = std::move(value); }
    const std::string& GetSubKey() const { return subKey_; }
    void SetSubKey(std::string subKey) { subKey_ = NormalizeKey(std::move(subKey)); }
    // A protected value is never stored as clear text.
    bool GetProtected() const { return protected_; }
    void SetProtected(bool value) { protected_ = value; }

    // A missing, unreadable or wrongly kinded value (or an empty text) reads as the default.
    void LoadFromRegistry();
    // Raises std::runtime_error when the value has no form of its default's kind or cannot be protected.
    void SaveToRegistry();

private:
    TRegistryCenter& owner_;
    std::string name_;
    TSettingValue default_ = std::string();
    TSettingValue value_ = std::string();
    std::string subKey_;
    bool protected_ = false;
};

// The catalogue of settings, in loading and saving order.
class TKeyValues {
public:
    explicit TKeyValues(TRegistryCenter& owner)
        : owner_(owner) {}

    // A new item named "KeyValue" + the smallest number from 1 that no item has yet.
    TKeyValue& Add();
    TKeyValue& Add(std::string name, TSettingValue defaultValue, std::string subKey = {});
    int Count() const { return static_cast<int>(items_.size()); }
    TKeyValue& GetItem(int index) { return *items_.at(static_cast<std::size_t>(index)); }
    TKeyValue* FindByName(std::string_view name) const;
    // Raise std::runtime_error for a name that is not in the catalogue.
    TSettingValue GetValue(std::string_view name) const;
    void SetValue(std::string_view name, TSettingValue value);

private:
    TKeyValue& Existing(std::string_view name) const;

    TRegistryCenter& owner_;
    std::vector<std::unique_ptr<TKeyValue>> items_;
};

// A window's bounds as stored below "\WindowPos".
struct TWindowPos {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
};

// The settings store: a catalogue of values read from and written to the settings backend.
class TRegistryCenter {
public:
    // Without a backend nothing is read or written and every value stays at its default.
    explicit TRegistryCenter(std::unique_ptr<TSettingsBackend> backend = nullptr);

    const std::string& GetKey() const { return key_; }
    void SetKey(std::string key) { key_ = NormalizeKey(std::move(key)); }
    TKeyValues& Values() { return values_; }
    const TKeyValues& Values() const { return values_; }
    TSettingsBackend* Backend() const { return backend_.get(); }

    void LoadValues();
    // Writes every value, also past one that fails; raises std::runtime_error ("Failed to set data for ...")
    // naming those that failed, or the file when it could not be written.
    void SaveValues();
    bool ValueExists(std::string_view name) const { return values_.FindByName(name) != nullptr; }

    // Sets the fields that could be read; when any could not, writes the position at once.
    void RestoreWindowPos(TWindowPos& pos);
    // "Maximized" always; the bounds only when the window is not maximized, so they keep the normal ones.
    void SaveWindowPos(const TWindowPos& pos);

private:
    std::unique_ptr<TSettingsBackend> backend_;
    std::string key_ = "\\SOFTWARE\\MyCompanyName\\MyProductName";
    TKeyValues values_{*this};
};

// The main window's store; when none is installed, a store of the program's catalogue at its defaults.
TRegistryCenter& GetRegistryCenter();
// Installs the main window's store (not owned); nullptr restores the default one.
void SetRegistryCenter(TRegistryCenter* center);

} // namespace qfo

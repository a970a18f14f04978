/*
 * Test scaffolding for the start manager: a scope that changes settings-store values and puts the
 * old ones back, and a fixture that owns a project, fresh data and log folders and recording
 * services. The fixture hands these to a new manager on each call. Its members are built in
 * declaration order, so the prompter exists before the sink that holds it. The cache setting is
 * switched off last and restored first.
 */
#pragma once

#include "RecordingServices.h"
#include "loading/fetching/LogFileList.h"
#include "loading/fetching/StartManager.h"
#include "model/QFOFile.h"
#include "model/RegistryCenter.h"
#include "support/RecordingPrompter.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace qfo::test {

// Sets values of the settings store for the life of the object.
class TSettingsScope {
public:
    TSettingsScope(std::initializer_list<std::pair<const char*, TSettingValue>> values) {
        for (const auto& [name, value] : values)
            Set(name, value);
    }
    ~TSettingsScope() {
        // Restoring in reverse makes a name set twice end at the value it had before the scope,
        // which was the first one saved.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            GetRegistryCenter().Values().SetValue(it->first, it->second);
    }
    TSettingsScope(const TSettingsScope&) = delete;
    TSettingsScope& operator=(const TSettingsScope&) = delete;

    void Set(const std::string& name, const TSettingValue& value) {
        // Saving comes before setting so the destructor has the value to put back.
        saved_.emplace_back(name, GetRegistryCenter().Values().GetValue(name));
        GetRegistryCenter().Values().SetValue(name, value);
    }

private:
    std::vector<std::pair<std::string, TSettingValue>> saved_;
};

// A project of its own in fresh data folders, a recording progress and recording questions.
class TStartManagerFixture : public ::testing::Test {
protected:
    TStartManager Manager() { return TStartManager(project, sink, retry); }

    TLocation& AddLocation(const std::string& type, const std::string& folder) {
        TLocation& location = project.AddLocation();
        location.SetLocationType(type);
        location.SetLogFileFolder(folder);
        return location;
    }
    TLocation& AddLocal(const std::string& folder, const std::string& wildcard, bool recursive = false) {
        TLocation& location = AddLocation("Local", folder);
        location.SetLogFileWildcard(wildcard);
        location.SetLogFileRecursive(recursive);
        return location;
    }

    // The collected names with the logs folder left out, and the index of each one's location.
    std::vector<std::string> Names(const TLogFileList& files) const {
        std::vector<std::string> names;
        for (const TLogFileEntry& file : files) {
            std::string name = file.FileName;
            // Only names under the logs folder are shortened; others keep their whole path.
            if (name.rfind(logs.Folder(), 0) == 0)
                name.erase(0, logs.Folder().size());
            // A result such as "sub/a.log@1" pairs the relative name with its location's index.
            names.push_back(name + "@" + std::to_string(file.Location->GetIndex()));
        }
        return names;
    }

    ScopedDataFolder data;
    TTempFolder logs;
    TQFOFile project;
    RecordingPrompter messages;
    TRecordingSink sink{messages};
    TScriptedRetryPrompter retry;
    TSettingsScope settings{{"UseCache", false}};
};

} // namespace qfo::test

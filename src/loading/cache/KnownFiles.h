#pragma once

#include "loading/cache/KnownFile.h"
#include "platform/Prompter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qfo {

// Every log file read before, in the order they were last recorded, kept per user in "KnownFiles.dat".
// Tells the collection of a date-range load which unchanged files cannot hold hits of that range.
class TKnownFiles {
public:
    // Loads the file when it exists; bad lines are skipped, and the prompter hears of a file that cannot be
    // read.
    explicit TKnownFiles(std::string path, TPrompter& prompter = ConsolePrompter());

    void LoadFromFile(TPrompter& prompter);
    // Replaces the file with every record in list order, unless it holds them already; raises
    // std::runtime_error when it cannot be written.
    void Save() const;

    // A record equal to the one of its name is dropped; otherwise the name's old record goes and the new one
    // is appended.
    void Add(TKnownFile record);
    // Whether the file can hold hits from rangeStart to rangeEnd: unknown files, files whose last-write time
    // (unless fileDate is 0) or size changed, and files whose recorded hits reach into the range.
    bool ShouldLoad(const std::string& name, std::int64_t size, TDateTime fileDate, TDateTime rangeStart,
                    TDateTime rangeEnd) const;

    int Count() const { return static_cast<int>(byName_.size()); }
    // The records in list order.
    std::vector<const TKnownFile*> Records() const;
    const TKnownFile* Find(const std::string& name) const;

private:
    void Compact();

    std::string path_;
    // Insertion order; a replaced record leaves a hole until the next compaction.
    std::vector<std::unique_ptr<TKnownFile>> records_;
    std::size_t holes_ = 0;
    // Names compare exactly, as the files they name do.
    std::map<std::string, std::size_t, std::less<>> byName_;
};

} // namespace qfo

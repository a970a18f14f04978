/*
 * Keeps the list of log files read before and decides which of them a date-range load must read
 * again. Records live in a vector of owned pointers in the order they were added, and a map from
 * name to vector index finds them. Replacing a record empties its old slot instead of shifting the
 * vector, and Compact closes those holes once they pile up. The constructor fills the list from
 * the file line by line through Add, and Save writes it back in the same order.
 */
#include "loading/cache/KnownFiles.h"

#include "platform/AtomicFile.h"
#include "platform/FileDate.h"
#include "platform/TextFile.h"

#include <filesystem>

namespace qfo {

namespace {

// The read limit for the list file: 256 << 20 = 268,435,456 bytes.
constexpr std::size_t MaxFileSize = 256u << 20;

} // namespace

TKnownFiles::TKnownFiles(std::string path, TPrompter& prompter)
    : path_(std::move(path)) {
    LoadFromFile(prompter);
}

void TKnownFiles::LoadFromFile(TPrompter& prompter) {
    std::error_code error;
    // A list file that does not exist, or cannot be checked, is no error; the list just starts
    // empty.
    if (!std::filesystem::exists(path_, error))
        return;
    std::string text;
    try {
        text = DecodeText(ReadWholeFile(path_, MaxFileSize));
    } catch (const std::exception& failure) {
        // The list then starts afresh; the next load reads every file.
        prompter.ShowWarning(failure.what());
        return;
    }
    // Every line goes through Add, so a later line for the same name replaces the earlier one's
    // record.
    for (const std::string& line : SplitLines(text)) {
        if (auto record = TKnownFile::CreateFromLine(line))
            Add(std::move(*record));
    }
}

void TKnownFiles::Save() const {
    std::string text;
    for (const TKnownFile* record : Records()) {
        if (const auto line = record->WriteLine())
            text += *line + "\r\n";
    }
    // Each line ends in "\r\n", and a file whose text is unchanged is not rewritten.
    WriteFileAtomicallyWhenChanged(path_, text);
}

void TKnownFiles::Add(TKnownFile record) {
    const auto found = byName_.find(record.Name);
    if (found != byName_.end()) {
        // An identical record returns here and keeps its old place in the list order.
        if (records_[found->second]->SameAs(record))
            return;
        // Clearing the slot keeps the indices of all later records valid in byName_.
        records_[found->second].reset();
        ++holes_;
        byName_.erase(found);
    }
    // The new record's index is the vector size before the push_back that follows.
    byName_.emplace(record.Name, records_.size());
    records_.push_back(std::make_unique<TKnownFile>(std::move(record)));
    // Example: 65 holes in 120 slots gives 65 > 64 and 65 > 60, so Compact runs; 100 holes in 300
    // slots does not, since 100 is not above 150.
    if (holes_ > 64 && holes_ > records_.size() / 2)
        Compact();
}

void TKnownFiles::Compact() {
    std::size_t kept = 0;
    for (auto& record : records_) {
        if (record != nullptr) {
            // Each kept record gets its new index in the map before it moves down, so map and
            // vector stay in step.
            byName_[record->Name] = kept;
            records_[kept++] = std::move(record);
        }
    }
    records_.resize(kept);
    holes_ = 0;
}

std::vector<const TKnownFile*> TKnownFiles::Records() const {
    std::vector<const TKnownFile*> records;
    // byName_ holds exactly one entry per non-empty slot, so this is the final count.
    records.reserve(byName_.size());
    for (const auto& record : records_) {
        if (record != nullptr)
            records.push_back(record.get());
    }
    return records;
}

const TKnownFile* TKnownFiles::Find(const std::string& name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : records_[found->second].get();
}

bool TKnownFiles::ShouldLoad(const std::string& name, std::int64_t size, TDateTime fileDate,
                             TDateTime rangeStart, TDateTime rangeEnd) const {
    const TKnownFile* record = Find(name);
    if (record == nullptr)
        return true;
    // A fileDate of 0 skips the date test. The stored date is whole seconds, so the new one is cut
    // to the second before comparing.
    if (fileDate != 0 && !SameDateTime(TruncateToSecond(fileDate), record->FileDate))
        return true;
    if (size != record->Size)
        return true;
    // Example: for a range of 1 to 31 January, hits from 5 to 10 February start after it, so the
    // file is skipped. Hits within a millisecond of a range end still count as inside.
    const bool startsAfterRange = record->FirstHit > rangeEnd && !SameDateTime(record->FirstHit, rangeEnd);
    const bool endsBeforeRange = record->LastHit < rangeStart && !SameDateTime(record->LastHit, rangeStart);
    return !startsAfterRange && !endsBeforeRange;
}

} // namespace qfo

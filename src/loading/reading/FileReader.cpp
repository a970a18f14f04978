/*
 * Runs the reader thread of a load. Execute walks the file list, taking one ring block at a time
 * and handing it to FillBuffer, which opens the file's part when none is open and fills the block
 * from it. The part is a plain file, a gzip stream or the next archive entry. The current file's
 * index, open readers, damage flag and entry name are touched only by the reader thread. Error
 * lines are kept under errorLock_, so any thread may read them. Damage is reported and flagged on
 * the file's last block; a file that fails marks its block ReadFailed, and reading goes on with
 * the next file.
 */
#include "loading/reading/FileReader.h"

#include "loading/reading/FileExtension.h"
#include "loading/reading/GzipDecompress.h"
#include "loading/reading/LogLineCutter.h"
#include "loading/reading/PartReader.h"
#include "platform/ArchiveReader.h"
#include "platform/Errors.h"
#include "platform/FileByteSource.h"

#include <utility>

namespace qfo {

TFileReader::TFileReader(std::vector<TFileToRead> files, std::filesystem::path tempFolder)
    : files_(std::move(files))
    , tempFolder_(std::move(tempFolder))
    , random_(std::random_device{}())
    , thread_(&TFileReader::Execute, this) {}

TFileReader::~TFileReader() {
    // Terminate comes first: it wakes a thread that waits for a free block or is reading a part.
    // Without it, join would keep waiting once no loader takes blocks any more.
    ring_.Terminate();
    thread_.join();
}

std::string ReadErrorsText(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return {};
    }
    // The lines follow a blank line and are joined by carriage returns: lines "a (x)" and "b (y)"
    // give the heading, "\r\r", then "a (x)\rb (y)".
    std::string text = "Error(s) occured while reading log files:\r\r";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i > 0 ? "\r" : "") + lines[i];
    }
    return text;
}

std::string TFileReader::GetErrors() const {
    return ReadErrorsText(GetErrorLines());
}

std::vector<std::string> TFileReader::GetErrorLines() const {
    // A copy is returned under the lock, as the reader thread may append at any time.
    std::lock_guard lock(errorLock_);
    return errors_;
}

void TFileReader::AddError(const std::string& line) {
    std::lock_guard lock(errorLock_);
    errors_.push_back(line);
}

void TFileReader::Execute() {
    try {
        while (fileIndex_ < files_.size()) {
            TSingleBuffer* buffer = ring_.AcquireBufferToFill();
            if (buffer == nullptr) {
                break;
            }
            const TFileToRead& file = files_[fileIndex_];
            // True only for the file's first block: fileStarted_ stays set until NextFile clears
            // it for the next file.
            const bool firstOfFile = !std::exchange(fileStarted_, true);
            buffer->Reset(file.FileName, file.LocationPrefix);
            try {
                FillBuffer(*buffer, firstOfFile);
            } catch (const EAbort&) {
                // Termination stops the loop quietly, with no error line.
                break;
            } catch (const std::exception& error) {
                // A failed file still hands its block over, reset and marked ReadFailed (and
                // NewFile when it was the first block), so the loader learns of the failure; the
                // rest of the file is dropped.
                AddError(std::string(error.what()) + " (" + file.FileName + ")");
                buffer->Reset(file.FileName, file.LocationPrefix);
                buffer->NewFile = firstOfFile;
                buffer->ReadFailed = true;
                NextFile();
            }
        }
    } catch (const std::exception& error) {
        // A failure outside one file's handler ends reading with a line that names no file.
        AddError(error.what());
    }
    // Reached however the loop ends; Finish lets a waiting loader take the blocks filled so far
    // and then get nullptr.
    CloseFile();
    ring_.Finish();
}

void TFileReader::FillBuffer(TSingleBuffer& buffer, bool firstOfFile) {
    if (!part_) {
        buffer.NewFile = firstOfFile;
        if (!OpenPart(buffer)) { // an archive without further entries
            EndFile(buffer);
            return;
        }
    }
    const TBlockResult block = part_->FillBlock(buffer.Data.get(), TSingleBuffer::Capacity);
    buffer.Length = block.Length;
    buffer.LineTooLong = block.LineTooLong;
    buffer.MayHoldDirectives = FindLineBeginningWith(std::string_view(buffer.Data.get(), buffer.Length),
                                                     '#') != std::string_view::npos;
    if (!block.Damage.empty()) {
        // Damage inside an archive names the entry, else the file.
        ReportDamage(block.Damage, archive_ ? EntryPlace("entry ") : files_[fileIndex_].FileName);
    }
    // A plain or gzip file ends with its part. An archive stays open, so the next block opens its
    // next entry, and the file ends only when OpenEntry finds none left.
    if (block.PartEnded) {
        part_.reset();
        if (!archive_) {
            EndFile(buffer);
        }
    }
}

bool TFileReader::OpenPart(TSingleBuffer& buffer) {
    const std::string& fileName = files_[fileIndex_].FileName;
    const TLogContainer container = LogContainerOf(fileName);
    if (container == TLogContainer::Zip || container == TLogContainer::Tar) {
        if (!archive_) {
            archive_ = std::make_unique<TArchiveReader>(
                fileName, container == TLogContainer::Zip ? TArchiveKind::Zip : TArchiveKind::Tar);
            buffer.NewPart = true;
        }
        return OpenEntry(buffer);
    }
    file_ = std::make_unique<TFileByteSource>(fileName);
    if (container == TLogContainer::Gzip) {
        gzip_ = std::make_unique<TGzipMemberReader>(
            *file_, [this, &fileName](const std::string& message) { ReportDamage(message, fileName); });
        part_ = std::make_unique<TPartReader>(*gzip_, ring_.Terminated());
    } else {
        buffer.NewPart = true;
        part_ = std::make_unique<TPartReader>(*file_, ring_.Terminated());
    }
    return true;
}

// Moves to the next archive entry that can be read. A damaged entry is reported and passed over; a damaged
// header ends the archive.
bool TFileReader::OpenEntry(TSingleBuffer& buffer) {
    for (;;) {
        // Checked on each entry, so a long run of damaged entries still stops on Terminate.
        if (ring_.Terminated()) {
            throw EAbort();
        }
        try {
            if (!archive_->NextEntry()) {
                return false;
            }
        } catch (const std::runtime_error& error) {
            ReportDamage(error.what(), EntryPlace("after entry "));
            return false;
        }
        entryName_ = archive_->EntryName();
        try {
            part_ = std::make_unique<TPartReader>(*archive_, ring_.Terminated());
        } catch (const std::runtime_error& error) {
            ReportDamage(error.what(), EntryPlace("entry "));
            continue;
        }
        buffer.NewPart = true;
        buffer.SetPartName((tempFolder_ / MakeTempName(entryName_)).string());
        return true;
    }
}

// The archive being read and, when an entry was reached, that entry as "<archive>, <which><entry name>".
std::string TFileReader::EntryPlace(const std::string& which) const {
    const std::string& fileName = files_[fileIndex_].FileName;
    // For "a.zip", entry "x.log" and which "entry ", this gives "a.zip, entry x.log"; before any
    // entry it gives just "a.zip".
    return entryName_.empty() ? fileName : fileName + ", " + which + entryName_;
}

void TFileReader::ReportDamage(const std::string& message, const std::string& place) {
    AddError(message + " (" + place + ")");
    // fileDamaged_ lasts until NextFile; EndFile copies it to the file's last block.
    fileDamaged_ = true;
}

void TFileReader::EndFile(TSingleBuffer& buffer) {
    buffer.EndOfFile = true;
    buffer.Damaged = fileDamaged_;
    NextFile();
}

void TFileReader::CloseFile() {
    part_.reset();
    gzip_.reset();
    file_.reset();
    archive_.reset();
}

void TFileReader::NextFile() {
    CloseFile();
    ++fileIndex_;
    fileStarted_ = false;
    fileDamaged_ = false;
    entryName_.clear();
}

// The name an archive entry has in the temporary folder: its own name, a random number and ".tmp".
std::string TFileReader::MakeTempName(const std::string& name) {
    // Draws until the name is free: entry "x.log" with draw 42 gives "x.log-42.tmp", and an empty
    // name gives "Arch-42.tmp". An existence check that fails counts as free.
    std::uniform_int_distribution<int> draw(0, 999999);
    for (;;) {
        const std::string number = std::to_string(draw(random_));
        std::string candidate = (name.empty() ? "Arch-" + number : name + "-" + number) + ".tmp";
        std::error_code error;
        if (!std::filesystem::exists(tempFolder_ / candidate, error)) {
            return candidate;
        }
    }
}

} // namespace qfo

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
    : FFiles(std::move(files))
    , FTempFolder(std::move(tempFolder))
    , FRandom(std::random_device{}())
    , FThread(&TFileReader::Execute, this) {}

TFileReader::~TFileReader() {
    FRing.Terminate();
    FThread.join();
}

std::string ReadErrorsText(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return {};
    }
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
    std::lock_guard lock(FErrorLock);
    return FErrors;
}

void TFileReader::AddError(const std::string& line) {
    std::lock_guard lock(FErrorLock);
    FErrors.push_back(line);
}

void TFileReader::Execute() {
    try {
        while (FFileIndex < FFiles.size()) {
            TSingleBuffer* buffer = FRing.AcquireBufferToFill();
            if (buffer == nullptr) {
                break;
            }
            const TFileToRead& file = FFiles[FFileIndex];
            const bool firstOfFile = !std::exchange(FFileStarted, true);
            buffer->Reset(file.FileName, file.LocationPrefix);
            try {
                FillBuffer(*buffer, firstOfFile);
            } catch (const EAbort&) {
                break;
            } catch (const std::exception& error) {
                AddError(std::string(error.what()) + " (" + file.FileName + ")");
                buffer->Reset(file.FileName, file.LocationPrefix);
                buffer->NewFile = firstOfFile;
                buffer->ReadFailed = true;
                NextFile();
            }
        }
    } catch (const std::exception& error) {
        AddError(error.what());
    }
    CloseFile();
    FRing.Finish();
}

void TFileReader::FillBuffer(TSingleBuffer& buffer, bool firstOfFile) {
    if (!FPart) {
        buffer.NewFile = firstOfFile;
        if (!OpenPart(buffer)) { // an archive without further entries
            EndFile(buffer);
            return;
        }
    }
    const TBlockResult block = FPart->FillBlock(buffer.Data.get(), TSingleBuffer::Capacity);
    buffer.Length = block.Length;
    buffer.LineTooLong = block.LineTooLong;
    buffer.MayHoldDirectives = FindLineBeginningWith(std::string_view(buffer.Data.get(), buffer.Length),
                                                     '#') != std::string_view::npos;
    if (!block.Damage.empty()) {
        ReportDamage(block.Damage, FArchive ? EntryPlace("entry ") : FFiles[FFileIndex].FileName);
    }
    if (block.PartEnded) {
        FPart.reset();
        if (!FArchive) {
            EndFile(buffer);
        }
    }
}

bool TFileReader::OpenPart(TSingleBuffer& buffer) {
    const std::string& fileName = FFiles[FFileIndex].FileName;
    const TLogContainer container = LogContainerOf(fileName);
    if (container == TLogContainer::Zip || container == TLogContainer::Tar) {
        if (!FArchive) {
            FArchive = std::make_unique<TArchiveReader>(
                fileName, container == TLogContainer::Zip ? TArchiveKind::Zip : TArchiveKind::Tar);
            buffer.NewPart = true;
        }
        return OpenEntry(buffer);
    }
    FFile = std::make_unique<TFileByteSource>(fileName);
    if (container == TLogContainer::Gzip) {
        FGzip = std::make_unique<TGzipMemberReader>(
            *FFile, [this, &fileName](const std::string& message) { ReportDamage(message, fileName); });
        FPart = std::make_unique<TPartReader>(*FGzip, FRing.Terminated());
    } else {
        buffer.NewPart = true;
        FPart = std::make_unique<TPartReader>(*FFile, FRing.Terminated());
    }
    return true;
}

// Moves to the next archive entry that can be read. A damaged entry is reported and passed over; a damaged
// header ends the archive.
bool TFileReader::OpenEntry(TSingleBuffer& buffer) {
    for (;;) {
        if (FRing.Terminated()) {
            throw EAbort();
        }
        try {
            if (!FArchive->NextEntry()) {
                return false;
            }
        } catch (const std::runtime_error& error) {
            ReportDamage(error.what(), EntryPlace("after entry "));
            return false;
        }
        FEntryName = FArchive->EntryName();
        try {
            FPart = std::make_unique<TPartReader>(*FArchive, FRing.Terminated());
        } catch (const std::runtime_error& error) {
            ReportDamage(error.what(), EntryPlace("entry "));
            continue;
        }
        buffer.NewPart = true;
        buffer.SetPartName((FTempFolder / MakeTempName(FEntryName)).string());
        return true;
    }
}

// The archive being read and, when an entry was reached, that entry as "<archive>, <which><entry name>".
std::string TFileReader::EntryPlace(const std::string& which) const {
    const std::string& fileName = FFiles[FFileIndex].FileName;
    return FEntryName.empty() ? fileName : fileName + ", " + which + FEntryName;
}

void TFileReader::ReportDamage(const std::string& message, const std::string& place) {
    AddError(message + " (" + place + ")");
    FFileDamaged = true;
}

void TFileReader::EndFile(TSingleBuffer& buffer) {
    buffer.EndOfFile = true;
    buffer.Damaged = FFileDamaged;
    NextFile();
}

void TFileReader::CloseFile() {
    FPart.reset();
    FGzip.reset();
    FFile.reset();
    FArchive.reset();
}

void TFileReader::NextFile() {
    CloseFile();
    ++FFileIndex;
    FFileStarted = false;
    FFileDamaged = false;
    FEntryName.clear();
}

// The name an archive entry has in the temporary folder: its own name, a random number and ".tmp".
std::string TFileReader::MakeTempName(const std::string& name) {
    std::uniform_int_distribution<int> draw(0, 999999);
    for (;;) {
        const std::string number = std::to_string(draw(FRandom));
        std::string candidate = (name.empty() ? "Arch-" + number : name + "-" + number) + ".tmp";
        std::error_code error;
        if (!std::filesystem::exists(FTempFolder / candidate, error)) {
            return candidate;
        }
    }
}

} // namespace qfo

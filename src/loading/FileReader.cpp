/*
 * Reads a list of log files on a thread of its own, started by the constructor, filling buffers
 * taken from a ring. Each file is read as parts: a plain file is one part, a .gz file goes through
 * a gzip member reader, and each entry of a .zip or .tar archive is a part with a temporary-folder
 * name. A file that fails is noted in the error list and handed on as a buffer marked ReadFailed
 * before the next file begins. The destructor terminates the ring and joins the thread.
 */
#include "loading/FileReader.h"

#include "loading/FileExtension.h"
#include "loading/GzipDecompress.h"
#include "loading/PartReader.h"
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
    // A blank line follows the heading and "\r" joins the lines, so two lines give the heading,
    // "\r\r", the first, "\r", the second; an empty list gives an empty text.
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
            // True only for a file's first buffer: FFileStarted stays set until NextFile clears
            // it.
            const bool firstOfFile = !std::exchange(FFileStarted, true);
            buffer->Reset(file.FileName, file.LocationPrefix);
            try {
                FillBuffer(*buffer, firstOfFile);
            } catch (const EAbort&) {
                break;
            } catch (const std::exception& error) {
                AddError(std::string(error.what()) + " (" + file.FileName + ")");
                // Reset again so the buffer carries only the file's names and the failure flags,
                // with NewFile kept for a file's first buffer.
                buffer->Reset(file.FileName, file.LocationPrefix);
                buffer->NewFile = firstOfFile;
                buffer->ReadFailed = true;
                NextFile();
            }
        }
    } catch (const std::exception& error) {
        // An error outside a single file's read ends the whole loop; CloseFile and Finish still
        // run.
        AddError(error.what());
    }
    CloseFile();
    FRing.Finish();
}

void TFileReader::FillBuffer(TSingleBuffer& buffer, bool firstOfFile) {
    if (!FPart) {
        buffer.NewFile = firstOfFile;
        if (!OpenPart(buffer)) { // an archive without further entries
            buffer.EndOfFile = true;
            NextFile();
            return;
        }
    }
    const TBlockResult block = FPart->FillBlock(buffer.Data.get(), TSingleBuffer::Capacity);
    buffer.Length = block.Length;
    buffer.LineTooLong = block.LineTooLong;
    // An archive stays open when its entry ends, so the next fill opens its next entry; any other
    // part ending ends the file.
    if (block.PartEnded) {
        FPart.reset();
        if (!FArchive) {
            buffer.EndOfFile = true;
            NextFile();
        }
    }
}

bool TFileReader::OpenPart(TSingleBuffer& buffer) {
    const std::string& fileName = FFiles[FFileIndex].FileName;
    const std::string extension = LowerCaseExtension(fileName);
    if (extension == ".zip" || extension == ".tar") {
        if (!FArchive) {
            FArchive = std::make_unique<TArchiveReader>(fileName, extension == ".zip" ? TArchiveKind::Zip
                                                                                      : TArchiveKind::Tar);
            buffer.NewPart = true;
        }
        // Checked before each entry, so a terminated ring stops the archive walk and EAbort ends
        // Execute's loop.
        if (FRing.Terminated()) {
            throw EAbort();
        }
        if (!FArchive->NextEntry()) {
            return false;
        }
        buffer.NewPart = true;
        buffer.SetPartName((FTempFolder / MakeTempName(FArchive->EntryName())).string());
        FPart = std::make_unique<TPartReader>(*FArchive, FRing.Terminated());
        return true;
    }
    FFile = std::make_unique<TFileByteSource>(fileName);
    // Only a plain file's buffer is marked NewPart here; a .gz file's first buffer carries NewFile
    // alone.
    if (extension == ".gz") {
        FGzip = std::make_unique<TGzipMemberReader>(*FFile);
        FPart = std::make_unique<TPartReader>(*FGzip, FRing.Terminated());
    } else {
        buffer.NewPart = true;
        FPart = std::make_unique<TPartReader>(*FFile, FRing.Terminated());
    }
    return true;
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
}

// The name an archive entry has in the temporary folder: its own name, a random number and ".tmp".
std::string TFileReader::MakeTempName(const std::string& name) {
    // Draws until the name is free in the temp folder, an error from exists counting as free:
    // entry "a.log" with draw 42 gives "a.log-42.tmp", a nameless entry "Arch-42.tmp".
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

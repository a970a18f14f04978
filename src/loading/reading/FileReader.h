#pragma once

#include "loading/reading/BufferRing.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qfo {

class TArchiveReader;
class TFileByteSource;
class TGzipMemberReader;
class TPartReader;

struct TFileToRead {
    std::string FileName;
    std::string LocationPrefix; // the prefix of the file's log location
};

// The heading and the lines of the errors a load met while reading its logs; empty without lines.
std::string ReadErrorsText(const std::vector<std::string>& lines);

// The reader thread of a load: reads the listed log files in order (plain, ".gz", ".zip", ".tar", ".tar.gz"
// and ".tgz", 8-bit or UTF-16 text) and fills the ring with whole lines for the loader. Archives and ".gz"
// files are unpacked as streams; nothing is written to disk.
class TFileReader {
public:
    // Starts reading at once. tempFolder only names archive entries (PartName).
    TFileReader(std::vector<TFileToRead> files, std::filesystem::path tempFolder);
    // Stops the thread and waits for it.
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    // See TBufferRing::AcquireFilledBuffer.
    TSingleBuffer* AcquireFilledBuffer() { return FRing.AcquireFilledBuffer(); }
    // Empty when every file was read, else ReadErrorsText of the failed files' lines.
    std::string GetErrors() const;
    // One "message (file)" line per failed file.
    std::vector<std::string> GetErrorLines() const;
    // Stops reading at the next check and wakes a waiting loader; safe from any thread.
    void Terminate() { FRing.Terminate(); }

private:
    void Execute();
    void FillBuffer(TSingleBuffer& buffer, bool firstOfFile);
    bool OpenPart(TSingleBuffer& buffer);
    bool OpenEntry(TSingleBuffer& buffer);
    std::string EntryPlace(const std::string& which) const;
    // Damage that ends a part or passes bytes over: reported, and the file's last block says so.
    void ReportDamage(const std::string& message, const std::string& place);
    void EndFile(TSingleBuffer& buffer);
    void CloseFile();
    void NextFile();
    std::string MakeTempName(const std::string& name);
    void AddError(const std::string& line);

    const std::vector<TFileToRead> FFiles;
    const std::filesystem::path FTempFolder;
    std::mt19937 FRandom;
    TBufferRing FRing;
    mutable std::mutex FErrorLock;
    std::vector<std::string> FErrors;

    // The reader thread's state: the file being read and its open part.
    std::size_t FFileIndex = 0;
    bool FFileStarted = false;
    bool FFileDamaged = false;
    std::string FEntryName; // of the archive entry read last
    std::unique_ptr<TFileByteSource> FFile;
    std::unique_ptr<TGzipMemberReader> FGzip;
    std::unique_ptr<TArchiveReader> FArchive;
    std::unique_ptr<TPartReader> FPart;

    std::thread FThread; // last: starts once everything above exists
};

} // namespace qfo

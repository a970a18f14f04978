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
    TSingleBuffer* AcquireFilledBuffer() { return ring_.AcquireFilledBuffer(); }
    // Empty when every file was read, else ReadErrorsText of the failed files' lines.
    std::string GetErrors() const;
    // One "message (file)" line per failed file.
    std::vector<std::string> GetErrorLines() const;
    // Stops reading at the next check and wakes a waiting loader; safe from any thread.
    void Terminate() { ring_.Terminate(); }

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

    const std::vector<TFileToRead> files_;
    const std::filesystem::path tempFolder_;
    std::mt19937 random_;
    TBufferRing ring_;
    mutable std::mutex errorLock_;
    std::vector<std::string> errors_;

    // The reader thread's state: the file being read and its open part.
    std::size_t fileIndex_ = 0;
    bool fileStarted_ = false;
    bool fileDamaged_ = false;
    std::string entryName_; // of the archive entry read last
    std::unique_ptr<TFileByteSource> file_;
    std::unique_ptr<TGzipMemberReader> gzip_;
    std::unique_ptr<TArchiveReader> archive_;
    std::unique_ptr<TPartReader> part_;

    std::thread thread_; // last: starts once everything above exists
};

} // namespace qfo

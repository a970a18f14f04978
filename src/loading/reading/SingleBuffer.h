#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Fuzz builds take small blocks (see CMakeLists.txt).
#ifndef QFO_READER_BLOCK_SIZE
#define QFO_READER_BLOCK_SIZE 2000000
#endif

namespace qfo {

// One block of the reader's ring, with what the loader needs to know about where its bytes come from.
//
// Every listed file yields buffers that begin with NewFile and end with EndOfFile, or, when reading the
// file failed, with a ReadFailed buffer (the failure is in the reader's errors; the loader keeps the lines
// read before it and drops the file's cache).
class TSingleBuffer {
public:
    static constexpr std::uint32_t Capacity = QFO_READER_BLOCK_SIZE;

    TSingleBuffer()
        : Data(new char[Capacity]) {}

    // Starts a fresh block for the given listed file.
    void Reset(const std::string& fileName, const std::string& locationPrefix);
    // Sets PartName and takes NamePrefix from it.
    void SetPartName(const std::string& partName);

    std::unique_ptr<char[]> Data;
    // Bytes in use. A block ends just after a CR or LF, except at the end of a file or entry and when
    // LineTooLong is set.
    std::uint32_t Length = 0;
    // The first block of a listed file.
    bool NewFile = false;
    // A block whose line format is detected anew: the first of a plain file, of an archive and of every
    // archive entry (not the first of a ".gz" file).
    bool NewPart = false;
    // Ends a listed file; for an archive an extra empty block after its last entry.
    bool EndOfFile = false;
    // Data holds the beginning of a line longer than a block; the rest of that line was passed over and
    // the next block begins with the line after it. The loader reports it as a parse problem instead of
    // parsing it.
    bool LineTooLong = false;
    // False when no line of the block begins with "#", so none is a directive: set by the reader, which has
    // the bytes at hand, so that the loading thread need not scan the block for directives.
    bool MayHoldDirectives = true;
    // Reading the file failed here; no more blocks of it follow. Length is 0.
    bool ReadFailed = false;
    // With EndOfFile: the file was damaged (a broken member, bytes passed over). What could be read was
    // handed over and the damage is in the reader's errors; the file's cache is not kept, so that the next
    // load reads and reports it again.
    bool Damaged = false;
    // The file as listed (for archive entries, the archive).
    std::string FileName;
    // The name NamePrefix is taken from: the listed file, or the temporary name of an archive entry.
    std::string PartName;
    // The prefix of the file's log location.
    std::string LocationPrefix;
    // PartName without folder up to its first "_"; empty when it has none.
    std::string NamePrefix;
};

} // namespace qfo

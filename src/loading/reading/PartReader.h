#pragma once

#include "platform/ByteSource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace qfo {

class TUtf16Decoder;

struct TBlockResult {
    std::uint32_t Length = 0;
    bool LineTooLong = false; // the block holds the head of a longer line, whose rest was passed over
    bool PartEnded = false;   // no more blocks follow
    // Set when the part ended early because its data broke: the message. The block holds the whole lines
    // read before the break; a line the break cut is dropped.
    std::string Damage;
};

// Cuts one part of a log (a file, the unpacked data of a ".gz" file, an archive entry) into blocks of
// whole lines. UTF-16 text is turned into UTF-8 on the way.
class TPartReader {
public:
    // Takes the first bytes of source to tell its encoding. Raises EAbort once terminated is set.
    TPartReader(TByteSource& source, const std::atomic<bool>& terminated);
    ~TPartReader();
    TPartReader(const TPartReader&) = delete;
    TPartReader& operator=(const TPartReader&) = delete;

    // Fills dest with the next lines; the last line of the part may lack its line break. A line longer
    // than the block, the first one too, gives a block of its head with LineTooLong. A source that fails
    // while the part is read ends the part with TBlockResult::Damage.
    TBlockResult FillBlock(char* dest, std::size_t capacity);

private:
    std::size_t TakePending(char* dest, std::size_t capacity);
    std::size_t ReadSource(char* dest, std::size_t size);
    void ReadChunkIntoPending();
    void SkipRestOfLine();
    void CheckTerminated() const;

    TByteSource* source_;
    std::unique_ptr<TUtf16Decoder> decoder_;
    const std::atomic<bool>& terminated_;
    std::string pending_; // bytes read ahead of the next block
    std::string damage_;  // why the source ended early
    bool sourceEnded_ = false;
};

} // namespace qfo

/*
 * Cuts a part's bytes into blocks that end after a line break, keeping read-ahead bytes in
 * pending_ for the next block. The constructor sniffs the head and, for UTF-16, reads through a
 * TUtf16Decoder via source_. Every read goes through ReadSource, which checks the terminated flag
 * and turns a source error into damage_ and an ended source. FillBlock reports damage_ only once
 * pending_ is empty too.
 */
#include "loading/reading/PartReader.h"

#include "loading/reading/Utf16Decoder.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace qfo {

namespace {

// How much is read at once while passing over the rest of an overlong line or looking ahead past
// it.
constexpr std::size_t SkipChunkSize = 65536;

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

TPartReader::TPartReader(TByteSource& source, const std::atomic<bool>& terminated)
    : source_(&source)
    , terminated_(terminated) {
    std::string head(LogSniffLength, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        std::size_t step = 0;
        try {
            step = source.Read(head.data() + got, head.size() - got);
        } catch (const std::runtime_error& error) {
            // Data that breaks before anything was read fails the part; a short damaged part keeps the whole
            // lines it has, as a longer one does.
            if (got == 0) {
                throw;
            }
            damage_ = error.what();
        }
        if (step == 0) {
            break;
        }
        got += step;
    }
    head.resize(got);
    const TLogTextSniff sniff = SniffLogText(head);
    if (sniff.Encoding == TLogTextEncoding::Bytes) {
        // For 8-bit text the head, without a UTF-8 mark, becomes the first pending bytes. A
        // damaged head also ends the source, so its bytes are all the part has.
        pending_ = head.substr(sniff.BomLength);
        sourceEnded_ = !damage_.empty();
    } else {
        decoder_ = std::make_unique<TUtf16Decoder>(source, sniff.Encoding == TLogTextEncoding::Utf16BE,
                                                   std::string_view(head).substr(sniff.BomLength));
        source_ = decoder_.get();
    }
}

TPartReader::~TPartReader() = default;

void TPartReader::CheckTerminated() const {
    if (terminated_) {
        throw EAbort();
    }
}

std::size_t TPartReader::TakePending(char* dest, std::size_t capacity) {
    const std::size_t count = std::min(capacity, pending_.size());
    std::memcpy(dest, pending_.data(), count);
    pending_.erase(0, count);
    return count;
}

std::size_t TPartReader::ReadSource(char* dest, std::size_t size) {
    if (sourceEnded_) {
        return 0;
    }
    CheckTerminated();
    try {
        const std::size_t got = source_->Read(dest, size);
        sourceEnded_ = got == 0;
        return got;
    } catch (const std::runtime_error& error) {
        damage_ = error.what();
        sourceEnded_ = true;
        return 0;
    }
}

void TPartReader::ReadChunkIntoPending() {
    const std::size_t kept = pending_.size();
    pending_.resize(kept + SkipChunkSize);
    // Grows pending_ by a chunk, reads into the new tail and trims it to the bytes actually read,
    // so pending_ stays empty when the source has ended.
    pending_.resize(kept + ReadSource(pending_.data() + kept, SkipChunkSize));
}

TBlockResult TPartReader::FillBlock(char* dest, std::size_t capacity) {
    TBlockResult result;
    std::size_t length = TakePending(dest, capacity);
    while (length < capacity && !sourceEnded_) {
        length += ReadSource(dest + length, capacity - length);
    }
    if (pending_.empty() && !sourceEnded_) { // a full block: is there more?
        char next = 0;
        // Peeks one byte so that a block that is exactly full still learns whether the part ended;
        // the byte goes back into pending_.
        if (ReadSource(&next, 1) == 1) {
            pending_.push_back(next);
        }
    }
    // cut points just after the block's last CR or LF, or at dest when the block has none.
    const char* const cut =
        std::find_if(std::reverse_iterator(dest + length), std::reverse_iterator(dest), IsLineBreak).base();
    if (pending_.empty() && sourceEnded_) {
        result.Damage = damage_;
        // With damage the line the break cut is dropped: for a block "a\nbc", cut is 2, so Length
        // is 2 and "bc" is lost.
        result.Length = static_cast<std::uint32_t>(damage_.empty() ? length : cut - dest);
        result.PartEnded = true;
        return result;
    }
    if (cut != dest) {
        // The partial last line goes back to the front of pending_, ahead of any peeked byte, and
        // starts the next block.
        pending_.insert(0, cut, dest + length - cut);
        // A CR that ends the block may be the first half of a CR LF: its LF ends this block's last line
        // and must not start the next block as an empty line.
        if (cut == dest + length && dest[length - 1] == '\r' && !pending_.empty() &&
            pending_.front() == '\n') {
            pending_.erase(0, 1);
        }
        result.Length = static_cast<std::uint32_t>(cut - dest);
        return result;
    }
    // No break in a full block: the block is the head of an overlong line.
    result.Length = static_cast<std::uint32_t>(length);
    result.LineTooLong = true;
    SkipRestOfLine();
    if (pending_.empty()) {
        ReadChunkIntoPending(); // tells whether anything follows
    }
    result.PartEnded = pending_.empty() && sourceEnded_;
    if (result.PartEnded) {
        result.Damage = damage_;
    }
    return result;
}

// Drops bytes up to and including the next line break (CR, LF or CR LF).
void TPartReader::SkipRestOfLine() {
    for (;;) {
        if (pending_.empty()) {
            ReadChunkIntoPending();
            if (pending_.empty()) {
                return;
            }
        }
        const auto lineBreak = std::find_if(pending_.begin(), pending_.end(), IsLineBreak);
        if (lineBreak == pending_.end()) {
            pending_.clear();
            continue;
        }
        const bool carriageReturn = *lineBreak == '\r';
        pending_.erase(pending_.begin(), lineBreak + 1);
        if (carriageReturn) {
            if (pending_.empty()) {
                ReadChunkIntoPending();
            }
            if (!pending_.empty() && pending_.front() == '\n') {
                pending_.erase(0, 1);
            }
        }
        return;
    }
}

} // namespace qfo

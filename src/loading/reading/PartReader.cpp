#include "loading/reading/PartReader.h"

#include "loading/reading/Utf16Decoder.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace qfo {

namespace {

constexpr std::size_t SkipChunkSize = 65536;

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

TPartReader::TPartReader(TByteSource& source, const std::atomic<bool>& terminated)
    : FSource(&source)
    , FTerminated(terminated) {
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
            FDamage = error.what();
        }
        if (step == 0) {
            break;
        }
        got += step;
    }
    head.resize(got);
    const TLogTextSniff sniff = SniffLogText(head);
    if (sniff.Encoding == TLogTextEncoding::Bytes) {
        FPending = head.substr(sniff.BomLength);
        FSourceEnded = !FDamage.empty();
    } else {
        FDecoder = std::make_unique<TUtf16Decoder>(source, sniff.Encoding == TLogTextEncoding::Utf16BE,
                                                   std::string_view(head).substr(sniff.BomLength));
        FSource = FDecoder.get();
    }
}

TPartReader::~TPartReader() = default;

void TPartReader::CheckTerminated() const {
    if (FTerminated) {
        throw EAbort();
    }
}

std::size_t TPartReader::TakePending(char* dest, std::size_t capacity) {
    const std::size_t count = std::min(capacity, FPending.size());
    std::memcpy(dest, FPending.data(), count);
    FPending.erase(0, count);
    return count;
}

std::size_t TPartReader::ReadSource(char* dest, std::size_t size) {
    if (FSourceEnded) {
        return 0;
    }
    CheckTerminated();
    try {
        const std::size_t got = FSource->Read(dest, size);
        FSourceEnded = got == 0;
        return got;
    } catch (const std::runtime_error& error) {
        FDamage = error.what();
        FSourceEnded = true;
        return 0;
    }
}

void TPartReader::ReadChunkIntoPending() {
    const std::size_t kept = FPending.size();
    FPending.resize(kept + SkipChunkSize);
    FPending.resize(kept + ReadSource(FPending.data() + kept, SkipChunkSize));
}

TBlockResult TPartReader::FillBlock(char* dest, std::size_t capacity) {
    TBlockResult result;
    std::size_t length = TakePending(dest, capacity);
    while (length < capacity && !FSourceEnded) {
        length += ReadSource(dest + length, capacity - length);
    }
    if (FPending.empty() && !FSourceEnded) { // a full block: is there more?
        char next = 0;
        if (ReadSource(&next, 1) == 1) {
            FPending.push_back(next);
        }
    }
    const char* const cut =
        std::find_if(std::reverse_iterator(dest + length), std::reverse_iterator(dest), IsLineBreak).base();
    if (FPending.empty() && FSourceEnded) {
        result.Damage = FDamage;
        result.Length = static_cast<std::uint32_t>(FDamage.empty() ? length : cut - dest);
        result.PartEnded = true;
        return result;
    }
    if (cut != dest) {
        FPending.insert(0, cut, dest + length - cut);
        result.Length = static_cast<std::uint32_t>(cut - dest);
        return result;
    }
    result.Length = static_cast<std::uint32_t>(length);
    result.LineTooLong = true;
    SkipRestOfLine();
    if (FPending.empty()) {
        ReadChunkIntoPending(); // tells whether anything follows
    }
    result.PartEnded = FPending.empty() && FSourceEnded;
    if (result.PartEnded) {
        result.Damage = FDamage;
    }
    return result;
}

// Drops bytes up to and including the next line break (CR, LF or CR LF).
void TPartReader::SkipRestOfLine() {
    for (;;) {
        if (FPending.empty()) {
            ReadChunkIntoPending();
            if (FPending.empty()) {
                return;
            }
        }
        const auto lineBreak = std::find_if(FPending.begin(), FPending.end(), IsLineBreak);
        if (lineBreak == FPending.end()) {
            FPending.clear();
            continue;
        }
        const bool carriageReturn = *lineBreak == '\r';
        FPending.erase(FPending.begin(), lineBreak + 1);
        if (carriageReturn) {
            if (FPending.empty()) {
                ReadChunkIntoPending();
            }
            if (!FPending.empty() && FPending.front() == '\n') {
                FPending.erase(0, 1);
            }
        }
        return;
    }
}

} // namespace qfo

#include "loading/cache/CacheFileFormat.h"

#include "loading/parsing/LogLineParser.h"
#include "loading/parsing/ParseErrorList.h"
#include "platform/LittleEndian.h"

#include <cstring>
#include <isa-l/crc.h>

namespace qfo::CacheFile {

namespace {

// No text of a parsed line is longer than the line.
constexpr std::size_t MaxTextLength = TLogLineParser::MaxLineLength;
// Day numbers of the years 1 to 9999.
constexpr double MinTime = -693594;
constexpr double MaxTime = 2958466;
// A record: marker, time and address; then the fixed bytes before each text: client host, user name (after
// the client flag), stem (after the method), query, reserved text (after status, reserved numbers, bytes
// sent, time taken and reserved byte), user agent, cookie, referrer.
constexpr std::size_t FixedBeforeHost = 1 + 8 + 16;
constexpr std::size_t FixedBeforeText[] = {0, 1, 1, 0, 4 + 4 + 8 + 4 + 4 + 1, 0, 0, 0};
// A problem: marker, then its line and reason.
constexpr std::size_t FixedBeforeProblemText[] = {1, 0};

void AppendString(std::string& out, std::string_view text) {
    AppendLittleEndian(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// The length of the texts after the given fixed parts, each a length and its bytes (never 0 when they fit);
// 0 when they do not fit or a text is too long.
template <std::size_t N>
std::size_t MeasureTexts(const char* bytes, std::size_t available, const std::size_t (&fixedBefore)[N]) {
    std::size_t at = 0;
    // Unrolled, the fixed parts are constants: every item of a replay is measured.
#pragma GCC unroll 8
    for (const std::size_t fixed : fixedBefore) {
        at += fixed;
        if (at + 4 > available)
            return 0;
        const std::uint32_t text = ReadLittleEndian<std::uint32_t>(bytes + at);
        if (text > MaxTextLength)
            return 0;
        at += 4 + text;
    }
    return at <= available ? at : 0;
}

// A record's text that is exactly "-" (a field not logged), pointed at a constant instead of its bytes: the
// builder's lanes read it again on other cores, where the item's bytes are no longer in the caches (parsed
// or decoded on another core); a constant is.
std::string_view NotLoggedAtConstant(std::string_view text) {
    static constexpr std::string_view NotLogged = "-";
    return text.size() == 1 && text[0] == '-' ? NotLogged : text;
}

// Reads the values of an item in turn.
class TItemReader {
public:
    explicit TItemReader(const char* bytes)
        : bytes_(bytes) {}
    template <typename T>
    void Number(T& value) {
        value = ReadLittleEndian<T>(bytes_ + at_);
        at_ += sizeof(T);
    }
    std::string_view Text() {
        const auto length = ReadLittleEndian<std::uint32_t>(bytes_ + at_);
        const std::string_view text(bytes_ + at_ + 4, length);
        at_ += 4 + length;
        return text;
    }
    void Text(std::string& value) { value.assign(Text()); }
    void Text(std::string_view& value) { value = NotLoggedAtConstant(Text()); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(bytes_[at_++]); }
    void Raw(void* value, std::size_t size) {
        std::memcpy(value, bytes_ + at_, size);
        at_ += size;
    }

private:
    const char* bytes_;
    std::size_t at_ = 1; // past the marker
};

// The values of a record item in their order, handed to a sink that measures or writes them, so that a
// record's room is made once rather than grown value by value.
template <class Sink, class TRecord>
void PutRecord(Sink& sink, TRecord& r) {
    sink.Byte(RecordMarker);
    sink.Number(r.Time);
    sink.Raw(r.ClientIP.Bytes.data(), r.ClientIP.Bytes.size());
    sink.Text(r.ClientHost);
    sink.Byte(static_cast<char>(r.ClientIsIP ? 1 : 0));
    sink.Text(r.UserName);
    sink.Byte(static_cast<char>(r.Method));
    sink.Text(r.UriStem);
    sink.Text(r.UriQuery);
    sink.Number(r.Status);
    sink.Number(std::int32_t{0});
    sink.Number(r.BytesSent);
    sink.Number(std::int32_t{0});
    sink.Number(r.TimeTaken);
    sink.Byte('\0');
    sink.Text(std::string_view());
    sink.Text(r.UserAgent);
    sink.Text(r.Cookie);
    sink.Text(r.Referrer);
}

class TSizeSink {
public:
    void Byte(char) { ++size_; }
    template <typename T>
    void Number(T) {
        size_ += sizeof(T);
    }
    void Raw(const void*, std::size_t size) { size_ += size; }
    void Text(std::string_view text) { size_ += 4 + text.size(); }
    std::size_t Size() const { return size_; }

private:
    std::size_t size_ = 0;
};

class TByteSink {
public:
    explicit TByteSink(char* at)
        : at_(at) {}
    void Byte(char value) { *at_++ = value; }
    template <typename T>
    void Number(T value) {
        Raw(&value, sizeof(T));
    }
    void Raw(const void* bytes, std::size_t size) {
        // An empty text may have no data at all, and memcpy must not be handed a null pointer.
        if (size == 0)
            return;
        std::memcpy(at_, bytes, size);
        at_ += size;
    }
    void Text(std::string_view text) {
        Number(static_cast<std::uint32_t>(text.size()));
        Raw(text.data(), text.size());
    }

protected:
    char* at_;
};

// Writes like TByteSink, and points each text it is handed at the text's copy, but "-" at a constant.
class TViewSink : public TByteSink {
public:
    using TByteSink::TByteSink;
    void Text(std::string_view& text) {
        TByteSink::Text(text);
        text = NotLoggedAtConstant({at_ - text.size(), text.size()});
    }
    // A text the item holds for no field of the record.
    void Text(std::string_view&& text) { TByteSink::Text(text); }
};

template <class TRecord>
bool DecodeRecordOf(const char* bytes, TRecord& r) {
    TItemReader item(bytes);
    item.Number(r.Time);
    item.Raw(r.ClientIP.Bytes.data(), r.ClientIP.Bytes.size());
    item.Text(r.ClientHost);
    const std::uint8_t isIP = item.Byte();
    item.Text(r.UserName);
    r.Method = item.Byte();
    if (!(r.Time >= MinTime && r.Time < MaxTime) || isIP > 1 || r.Method > MethodOther)
        return false;
    r.ClientIsIP = isIP == 1;
    item.Text(r.UriStem);
    item.Text(r.UriQuery);
    item.Number(r.Status);
    item.Number(r.Reserved1);
    item.Number(r.BytesSent);
    item.Number(r.Reserved2);
    item.Number(r.TimeTaken);
    item.Number(r.Reserved3);
    item.Text(r.Reserved4);
    item.Text(r.UserAgent);
    item.Text(r.Cookie);
    item.Text(r.Referrer);
    return true;
}

} // namespace

std::string Header() {
    std::string header;
    header += static_cast<char>(Signature.size());
    header += Signature;
    header += '\0';
    AppendLittleEndian(header, Version);
    return header;
}

std::string BlockHeader(std::string_view items) {
    return BlockHeader(items.size(), ItemsCrc32(items));
}

std::string BlockHeader(std::size_t itemsSize, std::uint32_t itemsCrc32) {
    std::string header(1, BlockMarker);
    AppendLittleEndian(header, static_cast<std::uint32_t>(itemsSize));
    AppendLittleEndian(header, itemsCrc32);
    return header;
}

std::uint32_t ItemsCrc32(std::string_view items) {
    return crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(items.data()), items.size());
}

std::string End(std::uint32_t blocks) {
    std::string end(1, EndMarker);
    AppendLittleEndian(end, blocks);
    return end;
}

void AppendRecord(std::string& out, const TLogDataRec& record) {
    TSizeSink size;
    PutRecord(size, record);
    const std::size_t at = out.size();
    out.resize(at + size.Size());
    TByteSink bytes(out.data() + at);
    PutRecord(bytes, record);
}

void AppendRecord(std::string& out, TLogRecordView& record) {
    const std::size_t at = out.size();
    out.resize(at + RecordItemSize(record));
    TViewSink bytes(out.data() + at);
    PutRecord(bytes, record);
}

std::size_t RecordItemSize(const TLogRecordView& record) {
    TSizeSink size;
    PutRecord(size, record);
    return size.Size();
}

void AppendProblem(std::string& out, std::string_view line, std::string_view reason) {
    // One byte more than the list keeps lets it cut the text where it would have cut the whole.
    out += ProblemMarker;
    AppendString(out, line.substr(0, TParseErrorList::MaxKeptLineBytes + 1));
    AppendString(out, reason.substr(0, TParseErrorList::MaxKeptReasonBytes + 1));
}

std::size_t ProblemItemRoom(std::string_view line, std::string_view reason) {
    return 1 + 4 + line.size() + 4 + reason.size();
}

void AppendLines(std::string& out, std::uint32_t count) {
    out += LinesMarker;
    AppendLittleEndian(out, count);
}

std::size_t MeasureItem(const char* bytes, std::size_t available) {
    if (available == 0)
        return 0;
    switch (bytes[0]) {
    case RecordMarker: {
        if (available <= FixedBeforeHost)
            return 0;
        const std::size_t texts =
            MeasureTexts(bytes + FixedBeforeHost, available - FixedBeforeHost, FixedBeforeText);
        return texts == 0 ? 0 : FixedBeforeHost + texts;
    }
    case ProblemMarker:
        return MeasureTexts(bytes, available, FixedBeforeProblemText);
    case LinesMarker:
        return LinesItemSize <= available && ReadLittleEndian<std::uint32_t>(bytes + 1) > 0 ? LinesItemSize
                                                                                            : 0;
    default:
        return 0;
    }
}

bool DecodeRecord(const char* bytes, TLogDataRec& record) {
    return DecodeRecordOf(bytes, record);
}

bool DecodeRecord(const char* bytes, TLogRecordView& record) {
    return DecodeRecordOf(bytes, record);
}

bool DecodeItems(const char* bytes, const std::vector<std::size_t>& starts, TCachedLines& lines) {
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const char* itemBytes = bytes + starts[i];
        TParsedLine line;
        line.Bytes = static_cast<std::uint32_t>(starts[i + 1] - starts[i]);
        switch (itemBytes[0]) {
        case RecordMarker:
            line.Kind = TParsedLine::Accepted;
            line.Index = static_cast<std::uint32_t>(lines.RecordCount);
            if (!DecodeRecord(itemBytes, NextSlot(lines.Records, lines.RecordCount))) {
                --lines.RecordCount;
                return false;
            }
            break;
        case ProblemMarker: {
            line.Kind = TParsedLine::Problem;
            line.Index = static_cast<std::uint32_t>(lines.ProblemCount);
            TParsedProblem& problem = NextSlot(lines.Problems, lines.ProblemCount);
            TItemReader item(itemBytes);
            problem.Line = item.Text();
            problem.Reason = item.Text();
            break;
        }
        default:
            line.Kind = TParsedLine::Ignored;
            line.Lines = ReadLittleEndian<std::uint32_t>(itemBytes + 1);
            break;
        }
        NextSlot(lines.Lines, lines.LineCount) = line;
    }
    return true;
}

} // namespace qfo::CacheFile

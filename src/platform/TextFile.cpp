/*
 * Turns the bytes of a text file into UTF-8 and splits the text into lines. DecodeText looks for a
 * byte-order mark first: UTF-16 goes through a stateless Qt decoder, and a UTF-8 mark is only
 * stripped. The remaining bytes are kept as they are when they form valid UTF-8; otherwise they
 * are mapped byte by byte from Windows-1252, using the table only for 0x80..0x9F.
 */
#include "platform/TextFile.h"

#include <QStringDecoder>

namespace qfo {
namespace {

// Windows-1252 at 0x80..0x9F; the five unassigned bytes keep their C1 code points.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string Decoded(QStringConverter::Encoding encoding, std::string_view bytes) {
    // Stateless: the decoder carries nothing over between calls, so each buffer is decoded on its
    // own.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return text.toStdString();
}

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, surrogates or code points
// beyond U+10FFFF.
bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After E0 the second byte must be A0..BF, which rules out overlong three-byte forms.
            // After ED it must be 80..9F, which rules out the surrogates D800..DFFF.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // After F0 the second byte starts at 90, which rules out overlong four-byte forms.
            // After F4 it ends at 8F, which caps code points at U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        // A sequence cut off by the end of the text is invalid; for example, a lone E2 as the last
        // byte.
        if (bytes.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(bytes[i + k]);
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

std::string FromCp1252(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // Bytes below 0x80 and from 0xA0 up are the same code points in Windows-1252 and Unicode;
        // for example, 0xE9 becomes U+00E9.
        text += QChar(code >= 0x80 && code < 0xA0 ? Cp1252High[code - 0x80] : char16_t(code));
    }
    return text.toStdString();
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

} // namespace

std::string DecodeText(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    else if (StartsWith(bytes, "\xFF\xFE"))
        return Decoded(QStringConverter::Utf16LE, bytes.substr(2));
    else if (StartsWith(bytes, "\xFE\xFF"))
        return Decoded(QStringConverter::Utf16BE, bytes.substr(2));
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return FromCp1252(bytes);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // find_first_of gives npos when no line end is left, and min turns that into the text's
        // end.
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        // A line end as the last character leaves start at the size, so no empty last line is
        // added; an empty text gives no lines.
        if (end == text.size())
            break;
        start = end + 1;
        // CR directly followed by LF is one line end, so "a\r\nb" gives "a" and "b", while
        // "a\n\nb" gives "a", "" and "b".
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

} // namespace qfo

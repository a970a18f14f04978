/*
 * Reads reference data files as decoded lines and cuts data lines into columns or fields.
 * ReadReferenceLines chains a size-capped read, text decoding and line splitting. SplitDataPair
 * rejects empty and "#" lines itself through IsDataLine; SplitDataFields splits whatever line it
 * is given.
 */
#include "model/ReferenceFile.h"

#include "platform/AtomicFile.h"
#include "platform/TextFile.h"

namespace qfo {

std::vector<std::string> ReadReferenceLines(const std::string& fileName) {
    return SplitLines(DecodeText(ReadWholeFile(fileName, MaxReferenceFileSize)));
}

bool IsDataLine(std::string_view line) {
    return !line.empty() && line.front() != '#';
}

bool SplitDataPair(std::string_view line, std::string_view& first, std::string_view& rest) {
    const auto tab = line.find('\t');
    // Only the first TAB splits, so "a\tb\tc" gives "a" and "b\tc"; "\tb" and "a\t" fail.
    if (!IsDataLine(line) || tab == std::string_view::npos || tab == 0 || tab + 1 == line.size())
        return false;
    first = line.substr(0, tab);
    rest = line.substr(tab + 1);
    return true;
}

std::vector<std::string> SplitDataFields(std::string_view line) {
    // One TAB anywhere makes TAB the only delimiter, so blanks inside such fields are kept.
    const char delimiter = line.find('\t') != std::string_view::npos ? '\t' : ' ';
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        std::string field;
        if (i < line.size() && (line[i] == '"' || line[i] == '\'')) {
            const char quote = line[i++];
            while (i < line.size()) {
                if (line[i] == quote) {
                    // 'it''s' gives it's.
                    if (i + 1 < line.size() && line[i + 1] == quote) {
                        field += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Whatever follows the closing quote up to the delimiter belongs to the same field.
            while (i < line.size() && line[i] != delimiter)
                field += line[i++];
        } else {
            while (i < line.size() && line[i] != delimiter)
                field += line[i++];
        }
        // Consecutive delimiters, such as "a\t\tb", give no empty field, and neither does a quoted
        // empty text.
        if (!field.empty())
            fields.push_back(std::move(field));
        // Steps over the delimiter that ended the field.
        ++i;
    }
    return fields;
}

} // namespace qfo

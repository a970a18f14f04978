/*
 * Writes and reads the goals file. The file starts with a fixed 40-byte header: one length byte,
 * the signature zero-padded to 31 bytes, and a double format version. A signed 32-bit count
 * follows, then each goal's name and definition as length-prefixed texts. Reading skips the header
 * without checking it and guards the count against the bytes that are left.
 */
#include "reports/GoalFile.h"

#include "model/BinaryData.h"
#include "reports/Goals.h"

namespace qfo {
namespace {

constexpr std::string_view Signature = "Quarry Fen Orbit Goal File";
constexpr std::size_t HeaderSize = 40;
// 1 length byte, 31 signature bytes and an 8-byte double make the 40 of HeaderSize, so the
// signature must fit in 31 bytes.
constexpr std::size_t SignatureRoom = 31;
constexpr double FormatVersion = 1.0;
// A goal takes at least its two lengths.
constexpr std::size_t SmallestRecord = 8;

// A signed 32-bit length and that many bytes; a negative length is damage.
bool ReadText(TBinaryReader& reader, std::string& text) {
    std::int32_t length = 0;
    std::string_view bytes;
    if (!reader.ReadInt32(length) || length < 0 || !reader.ReadBytes(static_cast<std::size_t>(length), bytes))
        return false;
    text.assign(bytes);
    return true;
}

} // namespace

std::string GoalFileBytes(const std::vector<const TGoalItem*>& goals) {
    TBinaryWriter writer;
    writer.WriteByte(static_cast<std::uint8_t>(Signature.size()));
    writer.WriteBytes(Signature);
    writer.WriteBytes(std::string(SignatureRoom - Signature.size(), '\0'));
    writer.WriteDouble(FormatVersion);
    writer.WriteInt32(static_cast<std::int32_t>(goals.size()));
    for (const TGoalItem* goal : goals) {
        writer.WriteCountedText(goal->Name);
        writer.WriteCountedText(goal->Definition);
    }
    return writer.Take();
}

bool ReadGoalFile(std::string_view bytes, std::vector<std::unique_ptr<TGoalItem>>& goals) {
    TBinaryReader reader(bytes);
    std::string_view header;
    std::int32_t count = 0;
    if (!reader.ReadBytes(HeaderSize, header) || !reader.ReadInt32(count))
        return bytes.empty();
    // With 20 bytes left and a count of 1000, 20 / 8 = 2 gives a count of 3. At most two goals can
    // read, and the third then fails. A negative count reads nothing and returns true.
    if (count > 0 && static_cast<std::size_t>(count) > reader.Left() / SmallestRecord)
        count =
            static_cast<std::int32_t>(reader.Left() / SmallestRecord) + 1; // read what is there, then fail
    for (std::int32_t i = 0; i < count; ++i) {
        auto goal = std::make_unique<TGoalItem>();
        if (!ReadText(reader, goal->Name) || !ReadText(reader, goal->Definition))
            return false;
        // Every goal from the file is global, because only global goals are written to it.
        goal->IsGlobal = true;
        goals.push_back(std::move(goal));
    }
    return true;
}

} // namespace qfo

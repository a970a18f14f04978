#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qfo {

// Reads little-endian numbers and byte runs from a buffer. Every read checks the bytes left first and
// reports false, reading nothing, when they are too few, so a damaged buffer can never be read beyond its
// end or make the caller allocate more than the buffer holds.
class TBinaryReader {
public:
    explicit TBinaryReader(std::string_view bytes)
        : bytes_(bytes) {}

    std::size_t Left() const { return bytes_.size() - position_; }
    std::size_t Position() const { return position_; }

    bool ReadBytes(std::size_t count, std::string_view& out) {
        if (count > Left())
            return false;
        out = bytes_.substr(position_, count);
        position_ += count;
        return true;
    }
    bool ReadInt32(std::int32_t& out) { return ReadRaw(out); }
    bool ReadUInt32(std::uint32_t& out) { return ReadRaw(out); }
    bool ReadDouble(double& out) { return ReadRaw(out); }
    // A signed 32-bit length followed by that many bytes; a length of 0 or less is an empty text.
    bool ReadCountedText(std::string_view& out) {
        std::int32_t length = 0;
        if (!ReadInt32(length))
            return false;
        out = {};
        return length <= 0 || ReadBytes(static_cast<std::size_t>(length), out);
    }

private:
    template <class T>
    bool ReadRaw(T& out) {
        static_assert(std::endian::native == std::endian::little, "files are little-endian");
        std::string_view raw;
        if (!ReadBytes(sizeof(T), raw))
            return false;
        std::memcpy(&out, raw.data(), sizeof(T));
        return true;
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Appends little-endian numbers and byte runs to a buffer.
class TBinaryWriter {
public:
    void WriteBytes(std::string_view bytes) { buffer_.append(bytes); }
    void WriteByte(std::uint8_t value) { buffer_.push_back(static_cast<char>(value)); }
    void WriteInt32(std::int32_t value) { WriteRaw(value); }
    void WriteUInt32(std::uint32_t value) { WriteRaw(value); }
    void WriteDouble(double value) { WriteRaw(value); }
    // A signed 32-bit length followed by the bytes.
    void WriteCountedText(std::string_view text) {
        WriteInt32(static_cast<std::int32_t>(text.size()));
        WriteBytes(text);
    }

    const std::string& Buffer() const { return buffer_; }
    std::string Take() { return std::move(buffer_); }

private:
    template <class T>
    void WriteRaw(T value) {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        buffer_.append(raw, sizeof(T));
    }

    std::string buffer_;
};

} // namespace qfo

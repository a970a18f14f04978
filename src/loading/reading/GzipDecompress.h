#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qfo {

// Unpacks a ".gz" file as a stream: one or more gzip members, each a header, deflate data and a trailer
// whose CRC and length are checked. Zero bytes after a complete member are padding; other bytes there are
// passed over with a notice, and a member that follows them is read. A damaged or cut member raises
// std::runtime_error.
class TGzipMemberReader : public TByteSource {
public:
    // Receives the message for the user each time bytes between members or after the last were passed over.
    using TSkippedNotice = std::function<void(const std::string& message)>;

    explicit TGzipMemberReader(TByteSource& input, TSkippedNotice onSkipped = {});
    ~TGzipMemberReader() override;
    TGzipMemberReader(const TGzipMemberReader&) = delete;
    TGzipMemberReader& operator=(const TGzipMemberReader&) = delete;

    std::size_t Read(char* dest, std::size_t size) override;
    // Bytes of the input taken so far (headers, deflate data and trailers).
    std::uint64_t InputPosition() const { return consumed_ - available_; }

private:
    struct TInflater;
    enum class TState { MemberStart, Inflating, Done };

    bool Fill();
    bool ReadByte(std::uint8_t& value);
    void ReadExact(std::uint8_t* dest, std::size_t size);
    void Skip(std::size_t size);
    void SkipZeroTerminated();
    bool BeginMember();
    bool FindNextMember();
    void ReadGzipMemberHeader();
    void FinishMember();

    TByteSource& input_;
    const TSkippedNotice onSkipped_;
    std::unique_ptr<TInflater> inflater_;
    std::vector<std::uint8_t> inputBuffer_;
    std::size_t next_ = 0;      // first unread byte in inputBuffer_
    std::size_t available_ = 0; // unread bytes in inputBuffer_
    std::uint64_t consumed_ = 0;
    bool inputEnded_ = false;
    bool anyMember_ = false;
    TState state_ = TState::MemberStart;
};

// Guesses the unpacked size of a ".gz" file for the load progress from about its first MiB of output;
// 0 when the file cannot be read or decoded.
std::uint64_t EstimateGzipUncompressedSize(const std::filesystem::path& path);

} // namespace qfo

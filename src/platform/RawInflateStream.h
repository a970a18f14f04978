#pragma once

#include <zlib.h>

namespace qfo {

// A zlib inflater for raw deflate data: no header, no trailer.
class TRawInflateStream {
public:
    // Raises std::runtime_error when zlib cannot set it up.
    TRawInflateStream();
    ~TRawInflateStream();
    TRawInflateStream(const TRawInflateStream&) = delete;
    TRawInflateStream& operator=(const TRawInflateStream&) = delete;

    z_stream& Stream() { return stream_; }

private:
    z_stream stream_{};
};

} // namespace qfo

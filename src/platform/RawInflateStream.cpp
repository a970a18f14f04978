/*
 * Negative window bits make zlib inflate raw deflate; the destructor releases the stream.
 */
#include "platform/RawInflateStream.h"

#include <stdexcept>

namespace qfo {

TRawInflateStream::TRawInflateStream() {
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK)
        throw std::runtime_error("Cannot unpack data");
}

TRawInflateStream::~TRawInflateStream() {
    inflateEnd(&stream_);
}

} // namespace qfo

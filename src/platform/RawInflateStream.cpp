#include "platform/RawInflateStream.h"

#include <stdexcept>

namespace qfo {

TRawInflateStream::TRawInflateStream() {
    if (inflateInit2(&FStream, -MAX_WBITS) != Z_OK)
        throw std::runtime_error("Cannot unpack data");
}

TRawInflateStream::~TRawInflateStream() {
    inflateEnd(&FStream);
}

} // namespace qfo

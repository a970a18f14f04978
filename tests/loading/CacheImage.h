#pragma once

#include "loading/cache/CacheFileFormat.h"
#include "platform/LittleEndian.h"

#include <cstring>
#include <string>
#include <vector>

namespace qfo::test {

// The bytes of a plain cache file made by hand, with where each item and each block starts, so that tests
// can damage them at chosen places.
struct TCacheImage {
    std::string Bytes;
    std::vector<std::size_t> Items;  // where each item starts, then where the end marker is
    std::vector<std::size_t> Blocks; // where each block's header starts, then where the end marker is

    // The item's bytes with the byte at `offset` into it replaced, its block's CRC made good again: damage
    // that only the values can show.
    std::string WithItemByte(std::size_t item, std::size_t offset, char value) const {
        std::string bytes = Bytes;
        bytes[Items[item] + offset] = value;
        for (std::size_t block = 0; block + 1 < Blocks.size(); ++block) {
            const std::size_t items = Blocks[block] + CacheFile::BlockHeaderSize;
            if (Items[item] >= items && Items[item] < Blocks[block + 1]) {
                const std::string header =
                    CacheFile::BlockHeader(std::string_view(bytes).substr(items, Blocks[block + 1] - items));
                bytes.replace(Blocks[block], header.size(), header);
            }
        }
        return bytes;
    }
};

// The items, `perBlock` to a block.
inline TCacheImage CacheImage(const std::vector<std::string>& items, std::size_t perBlock) {
    TCacheImage image{CacheFile::Header(), {}, {}};
    for (std::size_t first = 0; first < items.size(); first += perBlock) {
        std::string block;
        std::vector<std::size_t> starts;
        for (std::size_t i = first; i < items.size() && i < first + perBlock; ++i) {
            starts.push_back(block.size());
            block += items[i];
        }
        image.Blocks.push_back(image.Bytes.size());
        image.Bytes += CacheFile::BlockHeader(block);
        for (const std::size_t start : starts)
            image.Items.push_back(image.Bytes.size() + start);
        image.Bytes += block;
    }
    image.Items.push_back(image.Bytes.size());
    image.Blocks.push_back(image.Bytes.size());
    image.Bytes += CacheFile::End(static_cast<std::uint32_t>(image.Blocks.size() - 1));
    return image;
}

// One record item.
inline std::string RecordItem(const TLogDataRec& record) {
    std::string item;
    CacheFile::AppendRecord(item, record);
    return item;
}

inline std::vector<std::string> RecordItems(const std::vector<TLogDataRec>& records) {
    std::vector<std::string> items;
    for (const TLogDataRec& record : records)
        items.push_back(RecordItem(record));
    return items;
}

// Where a record item's client flag is.
inline std::size_t ClientFlagOffset(const std::string& recordItem) {
    const std::size_t hostLength = 1 + 8 + 16;
    std::uint32_t length = 0;
    std::memcpy(&length, recordItem.data() + hostLength, 4);
    return hostLength + 4 + length;
}

} // namespace qfo::test

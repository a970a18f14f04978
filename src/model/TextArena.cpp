#include "model/TextArena.h"

#include <cstring>

namespace qfo {

std::string_view TTextArena::Store(std::string_view text) {
    if (text.empty())
        return {};
    // Large texts get a block of their own so that the current block's rest is not wasted.
    if (text.size() > BlockSize / 4) {
        auto& block = blocks_.emplace_back(new char[text.size()]);
        reserved_ += text.size();
        std::memcpy(block.get(), text.data(), text.size());
        return {block.get(), text.size()};
    }
    if (text.size() > left_) {
        free_ = blocks_.emplace_back(new char[BlockSize]).get();
        left_ = BlockSize;
        reserved_ += BlockSize;
    }
    std::memcpy(free_, text.data(), text.size());
    const std::string_view stored(free_, text.size());
    free_ += text.size();
    left_ -= text.size();
    return stored;
}

} // namespace qfo

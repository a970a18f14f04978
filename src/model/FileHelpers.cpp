#include "model/FileHelpers.h"

namespace qfo {

std::int64_t FileSizeByName(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

} // namespace qfo

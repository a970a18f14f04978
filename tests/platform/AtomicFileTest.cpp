#include "platform/AtomicFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdlib.h>

namespace qfo {
namespace {

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qfo-atomic-XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    const auto file = folder / "data.ini";
    WriteFileAtomically(file, "first\r\n");
    WriteFileAtomically(file, "second");
    EXPECT_EQ(ReadBytes(file), "second");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    EXPECT_THROW(WriteFileAtomically(folder / "missing" / "x.ini", "x"), std::runtime_error);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace qfo

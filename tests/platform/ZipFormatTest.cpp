#include "platform/ZipFormat.h"

#include "platform/ZipEntryReader.h"
#include "support/RunPython.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace qfo {
namespace {

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

// The time as Python shows a zip entry's date and time: local time, seconds rounded down to even.
std::string LocalTimeTuple(std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    return "(" + std::to_string(local.tm_year + 1900) + ", " + std::to_string(local.tm_mon + 1) + ", " +
           std::to_string(local.tm_mday) + ", " + std::to_string(local.tm_hour) + ", " +
           std::to_string(local.tm_min) + ", " + std::to_string(local.tm_sec / 2 * 2) + ")";
}

TEST(ZipFormat, SizesPast4GiBGoIntoZip64RecordsThatReadersFollow) {
    test::TTempFolder folder;
    const struct {
        std::uint64_t size;
        std::uint64_t compressedSize;
    } cases[] = {
        {5 * GiB + 3, 4 * GiB + 5},
        {5 * GiB, 100},
        {4 * GiB - 1, 4 * GiB - 2}, // 0xFFFFFFFF itself marks a ZIP64 field
        {1000, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ZipFormat::TEntry entry;
        entry.Name = "big.cache";
        entry.Crc32 = 0x12345678;
        entry.Size = c.size;
        entry.CompressedSize = c.compressedSize;
        ZipFormat::SetModified(entry, 1'700'000'000);
        const std::string header = ZipFormat::LocalHeader(entry);
        // The writer writes the header before the sizes are known and again over itself afterwards.
        EXPECT_EQ(header.size(), ZipFormat::LocalHeaderSize(entry.Name));
        // Only the directory's offset has to be true for the readers here; the data is not read.
        const std::string data = "0123456789";
        const std::string path = folder / "big.zip";
        test::WriteFile(path, header + data + ZipFormat::Directory(entry, header.size() + data.size()));

        const test::TPythonResult python = test::RunPython(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        print(i.filename, i.file_size, i.compress_size, i.header_offset, hex(i.CRC), i.date_time)
)",
                                                           {path});
        EXPECT_EQ(python.ExitCode, 0);
        EXPECT_EQ(python.Output, "big.cache " + std::to_string(c.size) + " " +
                                     std::to_string(c.compressedSize) + " 0 0x12345678 " +
                                     LocalTimeTuple(1'700'000'000) + "\n");
        TZipEntryReader reader(path);
        EXPECT_EQ(reader.EntryName(), "big.cache");
        EXPECT_EQ(reader.EntrySize(), c.size);
    }
}

} // namespace
} // namespace qfo

#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace qfo::fuzz {

// A folder of this process in memory when the machine has one: a run of millions of inputs keeps off the
// disk. It goes when the run ends.
inline const std::filesystem::path& ScratchFolder() {
    struct TFolder {
        TFolder() {
            const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                                   ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
            Path = base / ("qfo-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(Path);
        }
        ~TFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(Path, ignored);
        }
        std::filesystem::path Path;
    };
    static const TFolder folder;
    return folder.Path;
}

// Replaces the named file of the scratch folder with the bytes and returns its path.
inline std::filesystem::path WriteScratch(std::string_view name, std::string_view bytes) {
    const std::filesystem::path path = ScratchFolder() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace qfo::fuzz

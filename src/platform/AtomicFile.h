#pragma once

#include <string>
#include <string_view>

namespace qfo {

// Replaces the file with the given bytes through a temporary file in the same folder, so a failed write
// leaves the old file whole. Raises std::runtime_error naming the file when the write fails.
void WriteFileAtomically(const std::string& fileName, std::string_view data);
// The same for a file that only the current user may read and write (0600).
void WritePrivateFileAtomically(const std::string& fileName, std::string_view data);
// WriteFileAtomically, unless the file holds these bytes already: it is then left as it is, which spares a
// save that changes nothing the wait for the disk.
void WriteFileAtomicallyWhenChanged(const std::string& fileName, std::string_view data);

// Copies a file the same way; false when it could not be read or written.
bool CopyFileAtomically(const std::string& source, const std::string& target);

// The whole file; raises std::runtime_error ("Cannot open file ...") when it cannot be read or is larger than
// maxSize bytes.
std::string ReadWholeFile(const std::string& fileName, std::size_t maxSize);

// The whole file mapped read-only for as long as the object lives, for large tables that are read in place.
// Raises as ReadWholeFile does. The file must not be cut short meanwhile: files are replaced by renaming,
// which leaves the mapped one whole.
class TMappedFile {
public:
    TMappedFile(const std::string& fileName, std::size_t maxSize);
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;
    ~TMappedFile();

    std::string_view Bytes() const { return bytes_; }

private:
    std::string_view bytes_;
};

} // namespace qfo

#pragma once
// Writing the text import's end-of-day files, and the failures of reading
// and writing files that end a run.

#include <optional>
#include <string>

namespace DataManagerInternal {
class EodFile;
}

namespace TextImport::Internal {

struct FileImage;

// A failure that ends the run: the system's error number and its words.
struct Failure {
    int number = 0;
    std::string description;
};

// The failure of a system error number (0 taken as EIO).
Failure systemFailure(int error);

// Why reading or writing an end-of-day file failed: a read past its end,
// or the system's error, a file marked read-only named as such.
Failure fileFailure(const DataManagerInternal::EodFile& file, const std::string& path);

// The file as its lines left it, in one go: a new file or one whose
// records changed whole through a temporary file; else the new records on
// the end, then the header that counts them, and no older tail behind
// them. The failure, if it could not be written.
std::optional<Failure> writeImage(FileImage& image);

} // namespace TextImport::Internal

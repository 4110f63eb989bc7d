/*
 * Turns a failed read or write of an end-of-day file into a Failure, an error number and its
 * words, and writes a FileImage back to disk. writeImage chooses the way by image.whole: a whole
 * image is rebuilt from its header and records and replaced atomically. Otherwise only the records
 * past image.kept are written, then the header, then any longer tail is cut off.
 */
#include "TextImportWrite.h"

#include "EodFile.h"
#include "TextImportImage.h"

#include <tqmain/eod.h>

#include <platform/files.h>

#include <cerrno>
#include <cstring>
#include <span>

namespace TextImport::Internal {

namespace {

// The platform's description and number of reading past the end of a file.
constexpr int kPastEndOfFile = 62;

} // namespace

Failure systemFailure(int error)
{
    // An error number of 0 still yields a failure with words, because it is taken as EIO.
    if (error == 0)
        error = EIO;
    return {error, std::strerror(error)};
}

Failure fileFailure(const DataManagerInternal::EodFile& file, const std::string& path)
{
    // A file that is still ok and has no error number failed by running out of data, so the
    // past-end failure is given.
    if (file.ok() && file.error() == 0)
        return {kPastEndOfFile, "Input past end of file"};
    // A file marked read-only is named as such, not by the system's words
    // for a refused access.
    const Failure failure = systemFailure(file.error());
    return {failure.number, platform::writeErrorText(path, failure.number)};
}

std::optional<Failure> writeImage(FileImage& image)
{
    if (image.whole) {
        // An existing file is read in full first, because a whole image rewrites the file from
        // image.records.
        if (image.file && !image.readAll())
            return fileFailure(*image.file, image.path);
        if (platform::writeFileAtomic(image.path, tqmain::eodFileBytes(image.header, image.records)))
            return std::nullopt;
        const int error = errno != 0 ? errno : EIO;
        return Failure{error, platform::writeErrorText(image.path, error)};
    }
    // No record was added past the kept ones, so the file is left untouched.
    if (image.count() == image.kept)
        return std::nullopt;
    auto& file = *image.file;
    // records starts at record base, so the first new record is at index kept - base. With base 10
    // and kept 100, the span starts at index 90 and is written from record kept + 1, that is 101.
    const auto added =
        std::span<const EodRecord>(image.records).subspan(static_cast<std::size_t>(image.kept - image.base));
    // The header is written only after the records succeed, so it never counts records that are
    // not on disk. A file longer than count records is then cut after them.
    if (!file.writeRecords(image.kept + 1, added) || !file.writeHeader(image.header) ||
        (file.size() > tqmain::eodRecordPosition(image.count() + 1) && !file.truncateAfter(image.count())))
        return fileFailure(file, image.path);
    return std::nullopt;
}

} // namespace TextImport::Internal

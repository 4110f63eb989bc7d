// CRC-32 (IEEE 802.3) of whole files through zlib, and MD5 (RFC 1321) of
// short texts through OpenSSL's libcrypto.

#include "fileio.h"

#include <tqdates/dates.h>
#include <tqmain/tqmain.h>

#include <platform/text.h>

#include <openssl/evp.h>
#include <zlib.h>

namespace tqmain::Internal {

namespace {

// Returns 0 both when the file cannot be opened or read and when its data hashes to 0, so callers
// cannot tell these apart.
uint32_t fileCrc(std::string_view name)
{
    ReadOnlyFile file(name);
    auto data = file.ok() ? file.readAll() : std::nullopt;
    if (!data)
        return 0;
    // The inner crc32_z call with no data gives zlib's starting value, and the whole buffer then
    // goes through in one call.
    return static_cast<uint32_t>(crc32_z(crc32_z(0, nullptr, 0), data->data(), data->size()));
}

std::string md5Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A failed digest gives empty text rather than a partial hex string.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // Each digest byte becomes two lowercase hex digits, high nibble first, so MD5's 16 bytes give
    // 32 characters.
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

} // namespace

} // namespace tqmain::Internal

int32_t GetCRC(const char* fileName)
{
    return static_cast<int32_t>(tqmain::Internal::fileCrc(tqmain::Internal::textOf(fileName)));
}

int32_t CompareFilesByCRC(const char* fileName1, const char* fileName2)
{
    uint32_t first = tqmain::Internal::fileCrc(tqmain::Internal::textOf(fileName1));
    uint32_t second = tqmain::Internal::fileCrc(tqmain::Internal::textOf(fileName2));
    // Returns -1 only when the first file read to a nonzero CRC equal to the second's; two
    // unreadable files both give 0 and so count as different.
    return first != 0 && first == second ? -1 : 0;
}

char* GetMD5Digest(const char* text)
{
    // The peer digests the text in its single-byte form.
    auto bytes = platform::text::toCp1252(tqmain::Internal::textOf(text));
    return tqdates::newText(tqmain::Internal::md5Hex(bytes));
}

// CRC-32 of files and MD5 of texts against their published check values.

#include <tqmain/tqmain.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using tqtest::TempDir;
using tqdates::takeText;

// The test suite of RFC 1321, appendix A.5.
TEST(TQMainMd5, Rfc1321Suite)
{
    struct Row {
        const char* text;
        const char* digest;
    };
    // Each digest is the lowercase hex text that GetMD5Digest's result is compared with.
    const Row rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(takeText(GetMD5Digest(r.text)), r.digest) << '"' << r.text << '"';
}

TEST(TQMainMd5, DigestsTheSingleByteText)
{
    // "é" is one byte (0xE9) in the text the peer digests.
    EXPECT_EQ(takeText(GetMD5Digest("\xc3\xa9")), takeText(GetMD5Digest("\xe9")));
    // Long texts are digested whole, not cut at 299 characters.
    std::string longText(1000, 'a');
    EXPECT_NE(takeText(GetMD5Digest(longText.c_str())), takeText(GetMD5Digest(longText.substr(0, 299).c_str())));
}

TEST(TQMainCrc32, CheckValueAndComparisons)
{
    TempDir dir;
    auto check = dir.write("check.txt", "123456789");
    // 0xCBF43926 is the standard CRC-32 check value of "123456789"; the cast compares the signed
    // result as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(GetCRC(check.c_str())), 0xCBF43926u);

    auto copy = dir.write("copy.txt", "123456789");
    auto other = dir.write("other.txt", "123456780");
    auto empty1 = dir.write("empty1.txt", "");
    auto empty2 = dir.write("empty2.txt", "");
    auto missing = dir.file("missing.txt");
    // CompareFilesByCRC answers -1 for a match and 0 otherwise. The rows expect 0 whenever a file
    // is missing and also for two empty files, so equal contents alone do not make a match.
    struct Row {
        const char* name;
        std::string first, second;
        int32_t result;
    };
    const Row rows[] = {
        {"two copies", check, copy, -1},
        {"a file with itself", check, check, -1},
        {"different contents", check, other, 0},
        {"missing against a file", missing, check, 0},
        {"two missing files", missing, missing, 0},
        {"two empty files", empty1, empty2, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CompareFilesByCRC(r.first.c_str(), r.second.c_str()), r.result) << r.name;
    // A missing file and an empty file both give a CRC of 0.
    EXPECT_EQ(GetCRC(missing.c_str()), 0);
    EXPECT_EQ(GetCRC(empty1.c_str()), 0);
}

} // namespace

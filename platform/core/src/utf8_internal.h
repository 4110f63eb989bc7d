#pragma once
// UTF-8 decoding and encoding shared by the text and record codecs of this
// library. Not installed: callers outside platform/core use text.h.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::Internal {

struct DecodedChar {
    char32_t code;      // the character, or the byte itself when invalid
    std::size_t length; // bytes taken from the text (1 for an invalid byte)
    bool valid;
};

// The character at byte position pos (pos < s.size()). Overlong forms,
// surrogates, values above U+10FFFF and cut sequences count as one invalid
// byte, so every byte of a text is consumed exactly once.
DecodedChar decodeUtf8(std::string_view s, std::size_t pos);

void appendUtf8(std::string& out, char32_t code);

// The character a Windows-1252 byte stands for.
char32_t cp1252ToUnicode(unsigned char byte);

} // namespace platform::Internal

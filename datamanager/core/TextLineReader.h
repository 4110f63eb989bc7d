#pragma once
// Reads a text file line by line through a small buffer, so a file of any
// size is read as a stream. A line ends at a carriage return, a line feed or
// the pair; the last line needs no end (ended() tells whether it had one).
// Lines come in Windows-1252, the system's own text: a UTF-8 file (one
// that starts with its mark, or is valid UTF-8 and holds a byte of 0x80
// or above) is converted line by line, and a UTF-8 byte-order mark is no
// part of the first line; a UTF-16 file gives no line (utf16()). Whether a
// file is UTF-8 is asked of its whole only when a line first holds such a
// byte, so a file of ASCII lines costs no more than its one reading. No
// delivered or imported text has
// lines longer than kLongestLine: such a line comes back cut to that length
// with cut() set, and the rest of it is passed over without being held, so
// a file of one endless line costs one pass and no memory.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DataManagerInternal {

class TextLineReader {
public:
    static constexpr std::size_t kLongestLine = 64 * 1024;

    explicit TextLineReader(const std::string& path);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    bool ok() const { return m_fd >= 0; }
    // The file is UTF-16 text: next() gives no line and error() is EILSEQ.
    bool utf16() const { return m_encoding == Encoding::Utf16; }
    // The lines read so far were converted from UTF-8: the file starts
    // with UTF-8's mark, or a line held a byte of 0x80 or above and the
    // file is valid UTF-8.
    bool utf8() const { return m_encoding == Encoding::Utf8; }
    int error() const { return m_error; }
    int64_t size() const { return m_size; }
    // The next line without its end; false at the end of the file or on a
    // read error (error() then tells).
    bool next(std::string& line);
    // The line next() gave last was longer than kLongestLine.
    bool cut() const { return m_cut; }
    // The line next() gave last ended with a line end: false for a last
    // line the file stops in, as an interrupted download leaves it.
    bool ended() const { return m_ended; }
    // The first character of the line next() gave last (UTF-8) that
    // Windows-1252 lacks, in the line as "?"; empty when it lacks none.
    const std::string& lacking() const { return m_lacking; }

private:
    enum class Encoding { Unknown, Windows1252, Utf8, Utf16 };

    bool fill();
    void passOverRestOfLine();
    void convert(std::string& line);
    Encoding wholeFileEncoding() const;

    int m_fd = -1;
    int m_error = 0;
    int64_t m_size = 0;
    std::vector<char> m_buffer;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    bool m_cut = false;
    bool m_ended = false;
    Encoding m_encoding = Encoding::Unknown;
    std::string m_lacking;
};

// Why a last line without its line end is refused: a delivered file that
// stops inside a line came cut short.
inline constexpr const char* kCutOffLine = "it is cut off (the file ends before its line end)";

// What a message quotes of a line of a file (Windows-1252): its first 80
// characters, and "..." when there are more.
std::string QuotedLineStart(std::string_view line);

} // namespace DataManagerInternal

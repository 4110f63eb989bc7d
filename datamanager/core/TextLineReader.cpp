/*
 * Reads a file in blocks into a buffer and cuts lines out of the unread span between m_start and
 * m_end, refilling whenever a line runs past the filled part. The constructor reads enough for the
 * encoding detector's head, shuts out UTF-16 and steps past a UTF-8 mark. next then finds each
 * line end, joins a carriage return and line feed split across blocks, cuts over-long lines and
 * passes each line to convert. convert asks the whole file for its encoding the first time a line
 * holds a byte of 0x80 or above. fill moves the unread bytes to the front, so callers keep offsets
 * relative to m_start.
 */
#include "TextLineReader.h"

#include "EodFile.h"

#include <platform/text.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace DataManagerInternal {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

} // namespace

TextLineReader::TextLineReader(const std::string& path) : m_buffer(kBlock)
{
    m_fd = openRegularFile(path, O_RDONLY, m_error, m_size);
    if (m_fd < 0)
        return;
    // Fills until the detector's head is read or the file ends. A UTF-16 file gets EILSEQ and an
    // empty unread span, so next gives nothing.
    while (m_end < platform::text::EncodingDetector::kHead && fill()) {
    }
    const std::string_view start(m_buffer.data(), m_end);
    platform::text::EncodingDetector detector;
    detector.feed(start);
    if (detector.encoding() == platform::text::Encoding::Utf16) {
        m_encoding = Encoding::Utf16;
        m_error = EILSEQ;
        m_eof = true;
        m_start = m_end;
    } else if (const std::string_view text = platform::text::skipByteOrderMark(start); text.size() < start.size()) {
        m_encoding = Encoding::Utf8;
        m_start += start.size() - text.size();
    }
}

TextLineReader::Encoding TextLineReader::wholeFileEncoding() const
{
    platform::text::EncodingDetector detector;
    std::vector<char> block(kBlock);
    // pread reads from offset 0 without moving the stream position next relies on. It retries on
    // EINTR and stops when the detector settles, at the end of the file, or on an error. Anything
    // not found to be UTF-8 is taken as Windows-1252.
    for (off_t at = 0; !detector.settled();) {
        const ssize_t n = ::pread(m_fd, block.data(), block.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        detector.feed(std::string_view(block.data(), static_cast<std::size_t>(n)));
        at += n;
    }
    return detector.encoding() == platform::text::Encoding::Utf8 ? Encoding::Utf8 : Encoding::Windows1252;
}

void TextLineReader::convert(std::string& line)
{
    m_lacking.clear();
    if (m_encoding == Encoding::Windows1252)
        return;
    // An all-ASCII line reads the same in either encoding, so it decides nothing and leaves the
    // encoding Unknown.
    const bool plain = std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (plain)
        return;
    if (m_encoding == Encoding::Unknown)
        m_encoding = wholeFileEncoding();
    if (m_encoding == Encoding::Utf8)
        line = platform::text::toCp1252(line, m_lacking);
}

TextLineReader::~TextLineReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TextLineReader::fill()
{
    if (m_eof || m_fd < 0)
        return false;
    // The unread bytes move to the front so the read appends after them. Only a buffer still full
    // after that move doubles.
    if (m_start > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_start, m_end - m_start);
        m_end -= m_start;
        m_start = 0;
    }
    if (m_end == m_buffer.size())
        m_buffer.resize(m_buffer.size() * 2); // a line longer than the buffer
    while (true) {
        // One read per call: any bytes read return true. An error keeps errno and ends the stream.
        const ssize_t n = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_error = errno;
            m_eof = true;
            return false;
        }
        if (n == 0) {
            m_eof = true;
            return false;
        }
        m_end += static_cast<std::size_t>(n);
        return true;
    }
}

bool TextLineReader::next(std::string& line)
{
    m_cut = false;
    m_ended = true;
    m_lacking.clear();
    if (m_encoding == Encoding::Utf16)
        return false;
    // The search resumes after bytes already searched. Each refill recomputes scanned from its
    // offset to m_start, because fill may have moved the bytes.
    std::size_t scanned = m_start;
    while (true) {
        const char* begin = m_buffer.data() + scanned;
        const char* end = m_buffer.data() + m_end;
        const char* at = std::find_if(begin, end, isLineEnd);
        // A line end counts only when it lies within kLongestLine of the line's start; otherwise
        // the line is cut below.
        if (at != end && static_cast<std::size_t>(at - m_buffer.data()) - m_start <= kLongestLine) {
            const std::size_t stop = static_cast<std::size_t>(at - m_buffer.data());
            // A carriage return at the end of the buffer may have its line
            // feed in the next block.
            if (*at == '\r' && stop + 1 == m_end && !m_eof) {
                const std::size_t offset = stop - m_start;
                fill();
                scanned = m_start + offset;
                continue;
            }
            line.assign(m_buffer.data() + m_start, stop - m_start);
            std::size_t after = stop + 1;
            // A carriage return followed by a line feed is one line end; a lone carriage return or
            // line feed ends a line too.
            if (m_buffer[stop] == '\r' && after < m_end && m_buffer[after] == '\n')
                ++after;
            m_start = after;
            convert(line);
            return true;
        }
        if (m_end - m_start > kLongestLine) {
            // The first kLongestLine bytes are returned, and the rest of the line is read and
            // dropped up to its end.
            line.assign(m_buffer.data() + m_start, kLongestLine);
            m_start += kLongestLine;
            passOverRestOfLine();
            m_cut = true;
            convert(line);
            return true;
        }
        const std::size_t offset = m_end - m_start;
        if (!fill()) {
            // At the end of the file, leftover bytes form a last line with ended() false. After a
            // read error they are dropped and false is returned.
            if (m_end > m_start && m_error == 0) {
                line.assign(m_buffer.data() + m_start, m_end - m_start);
                m_start = m_end;
                m_ended = false;
                convert(line);
                return true;
            }
            return false;
        }
        scanned = m_start + offset;
    }
}

void TextLineReader::passOverRestOfLine()
{
    while (true) {
        const char* begin = m_buffer.data() + m_start;
        const char* end = m_buffer.data() + m_end;
        const char* at = std::find_if(begin, end, isLineEnd);
        if (at != end) {
            m_start = static_cast<std::size_t>(at - m_buffer.data()) + 1;
            // A carriage return that is the last byte read triggers a refill, so a line feed in
            // the next block is taken as part of the same line end.
            if (*at == '\r') {
                if (m_start == m_end)
                    fill();
                if (m_start < m_end && m_buffer[m_start] == '\n')
                    ++m_start;
            }
            return;
        }
        m_start = m_end;
        if (!fill())
            return;
    }
}

std::string QuotedLineStart(std::string_view line)
{
    // At most 80 bytes are quoted, converted from Windows-1252, with "..." added when the line is
    // longer.
    constexpr std::size_t kQuoted = 80;
    return platform::text::fromCp1252(line.substr(0, kQuoted)) + (line.size() > kQuoted ? "..." : "");
}

} // namespace DataManagerInternal

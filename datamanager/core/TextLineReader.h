#pragma once
// Reads a text file line by line through a small buffer, so a file of any
// size is read as a stream. A line ends at a carriage return, a line feed or
// the pair; the last line needs no end.

#include <cstdint>
#include <string>
#include <vector>

namespace DataManagerInternal {

class TextLineReader {
public:
    explicit TextLineReader(const std::string& path);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    bool ok() const { return m_fd >= 0; }
    int error() const { return m_error; }
    int64_t size() const { return m_size; }
    // The next line without its end; false at the end of the file or on a
    // read error (error() then tells).
    bool next(std::string& line);

private:
    bool fill();

    int m_fd = -1;
    int m_error = 0;
    int64_t m_size = 0;
    std::vector<char> m_buffer;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
};

} // namespace DataManagerInternal

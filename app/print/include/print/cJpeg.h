#pragma once
// The JPEG encoder: a picture as a baseline JPEG file in the JFIF layout
// (version 1.01, aspect-ratio density 1:1), one grey component or Y, Cb and
// Cr with the sampling factors chosen, quantisation tables scaled from the
// standard's tables by the quality (halves to the even neighbour), Huffman
// tables made for each picture, no restart markers. libjpeg-turbo does the
// transform and the entropy coding with those tables and factors.
//
// Order of use: SetSamplingFrequencies and SetQuality, SampleHDC, then
// SetComment at will and SaveFile (or Encode) as often as wanted.

#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace print {

struct JpegError {
    int32_t Number = 0;
    std::string Description;
    bool operator==(const JpegError&) const = default;
};

class cJpeg {
public:
    // Results of SaveFile.
    enum SaveResult : int32_t {
        Saved = 0,
        EmptyName = 1,
        FileExists = 2,
        NothingSampled = 3, // no successful SampleHDC before
        NotWritten = 4,     // the file could not be made
    };

    // Three components, Y sampled 2 x 2 and Cb and Cr 1 x 1, quality 75.
    cJpeg();

    // 1 to 100 replaces the quality and the tables; anything else is ignored.
    void SetQuality(int32_t quality);
    int32_t Quality() const { return m_quality; }

    // Factors 1 to 4; H2, V2, H3 and V3 all 0 give one grey component.
    // "Invalid Sampling Value" (nothing changed) otherwise.
    std::optional<JpegError> SetSamplingFrequencies(int32_t H1, int32_t V1, int32_t H2, int32_t V2, int32_t H3,
                                                    int32_t V3);

    // Takes the lWidth x lHeight rectangle at (lSrcLeft, lSrcTop) of the
    // picture as the picture to encode: 0, or 1 when there is no picture or
    // the rectangle holds no pixels.
    int32_t SampleHDC(const QImage* hDC, int32_t lWidth, int32_t lHeight, int32_t lSrcLeft = 0, int32_t lSrcTop = 0);

    // At most 65533 characters ("Illegal Comment Length" otherwise, the
    // comment kept); written in the system's single-byte code page.
    std::optional<JpegError> SetComment(const std::string& comment);
    const std::string& Comment() const { return m_comment; }

    // Writes a new file; never replaces one (FileExists).
    int32_t SaveFile(const std::string& fileName) const;
    // The file's bytes; empty when nothing has been sampled.
    std::vector<uint8_t> Encode() const;

    // The table in force, in zigzag order: 0 luminance, 1 chrominance.
    const std::array<uint16_t, 64>& QuantisationTable(int table) const;

private:
    struct Component {
        int32_t H = 1;
        int32_t V = 1;
        int32_t Table = 0;
    };

    int32_t m_quality = 75;
    std::string m_comment;
    std::vector<Component> m_components;
    std::array<std::array<uint16_t, 64>, 2> m_tables{};
    QImage m_picture; // the sampled picture; null before SampleHDC
};

} // namespace print

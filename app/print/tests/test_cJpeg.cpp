/*
 * Tests the baseline JPEG encoder cJpeg by reading its output back two ways. A small parser splits
 * the file into marker segments to check the header, tables, frame and scan bytes, and full
 * decoding through QImage or libjpeg checks that the picture survives, scored by PSNR. Pictures
 * come from a synthetic chart whose lines, fills and text give both flat areas and sharp edges.
 * Each encode is SampleHDC then Encode, with quality, sampling factors and comment set on the
 * object beforehand. Saving, comment limits and the path from a cImage are covered too.
 */
#include <print/cImage.h>
#include <print/cJpeg.h>

#include <platform/files.h>
#include <platform/testing/testing.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <jpeglib.h>

using namespace print;

namespace {

using Bytes = std::vector<uint8_t>;

// One segment as read back; entropyData is filled only for a start of scan.
struct Segment {
    uint8_t marker = 0;
    Bytes bytes;        // from the marker's 0xFF to the segment's end
    Bytes entropyData;  // after an SOS: the coded data up to the next marker
};

// The file's segments in order; SOI and EOI as segments without a length.
std::vector<Segment> segments(const Bytes& file)
{
    std::vector<Segment> found;
    std::size_t at = 0;
    // A marker needs two bytes, so a trailing single byte ends the loop.
    while (at + 1 < file.size()) {
        EXPECT_EQ(file[at], 0xFF) << "a marker at " << at;
        // Parsing stops at the first byte that is not 0xFF and records a failure, so a broken
        // layout ends the parse instead of reading lengths from the wrong place.
        if (file[at] != 0xFF)
            break;
        Segment s;
        s.marker = file[at + 1];
        if (s.marker == 0xD8 || s.marker == 0xD9) {
            s.bytes = {file[at], file[at + 1]};
            at += 2;
        } else {
            // The two length bytes are big-endian and count themselves but not the marker, so the
            // segment spans 2 + length bytes; a length of 67 gives 69.
            const std::size_t length = static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3];
            s.bytes.assign(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + 2 + length));
            at += 2 + length;
            if (s.marker == 0xDA) {
                const std::size_t start = at;
                // Coded data runs to a 0xFF followed by a nonzero byte; 0xFF 0x00 is a stuffed
                // data byte, so the scan does not stop there.
                while (at + 1 < file.size() && !(file[at] == 0xFF && file[at + 1] != 0x00))
                    ++at;
                s.entropyData.assign(file.begin() + static_cast<long>(start), file.begin() + static_cast<long>(at));
            }
        }
        found.push_back(std::move(s));
    }
    return found;
}

std::vector<Segment> ofMarker(const std::vector<Segment>& all, uint8_t marker)
{
    std::vector<Segment> found;
    for (const Segment& s : all)
        if (s.marker == marker)
            found.push_back(s);
    return found;
}

// A chart-like picture: white ground, grid, a price line, bars and text.
QImage chartPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(200, 200, 200));
    for (int x = 0; x < width; x += 40)
        painter.drawLine(x, 0, x, height);
    painter.setPen(QPen(QColor(0, 0, 160), 2));
    QPointF previous(0, height / 2.0);
    for (int x = 4; x < width; x += 4) {
        const QPointF next(x, height / 2.0 + std::sin(x / 23.0) * height / 4.0);
        painter.drawLine(previous, next);
        previous = next;
    }
    painter.fillRect(QRect(width / 8, height * 3 / 4, width / 4, height / 8), QColor(20, 150, 60));
    painter.setPen(Qt::black);
    painter.drawText(10, 20, QStringLiteral("BHP 12.50"));
    return image;
}

// Mean squared error over the three channels of two pictures of equal size. Identical pictures
// would make mse 0 and the logarithm infinite, so they score 99; higher means closer.
double psnr(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const double dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

QImage decode(const Bytes& file)
{
    // Qt's JPEG reader gives a null image if the data does not decode.
    return QImage::fromData(file.data(), static_cast<int>(file.size()), "JPG");
}

Bytes encode(cJpeg& jpeg, const QImage& picture)
{
    // SampleHDC returns 0 on success.
    EXPECT_EQ(jpeg.SampleHDC(&picture, picture.width(), picture.height()), 0);
    return jpeg.Encode();
}

Bytes dqtTable(const Segment& dqt)
{
    // Skips the marker, the length and the single table byte, leaving the 64 entries as bytes; the
    // length of 67 checked elsewhere shows one byte an entry.
    return Bytes(dqt.bytes.begin() + 5, dqt.bytes.end());
}

TEST(cJpeg, WritesTheJfifHeaderAndItsTablesInOrder)
{
    cJpeg jpeg;
    // A falsy JpegError means the factors were accepted; all 1 makes every component 1 x 1.
    ASSERT_FALSE(jpeg.SetSamplingFrequencies(1, 1, 1, 1, 1, 1));
    jpeg.SetQuality(80);
    const Bytes file = encode(jpeg, chartPicture(100, 50));
    const Bytes jfif{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46,
                     0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    ASSERT_GE(file.size(), jfif.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 20), jfif);

    const std::vector<Segment> all = segments(file);
    std::vector<uint8_t> order;
    for (const Segment& s : all)
        order.push_back(s.marker);
    // The expected order is SOI, JFIF APP0, a comment, two quantisation tables, baseline frame,
    // four Huffman tables, one scan, EOI.
    EXPECT_EQ(order, (std::vector<uint8_t>{0xD8, 0xE0, 0xFE, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA, 0xD9}));

    const std::vector<Segment> dqt = ofMarker(all, 0xDB);
    // 67 is 2 length bytes, 1 table byte and 64 entries.
    EXPECT_EQ(dqt[0].bytes[2] << 8 | dqt[0].bytes[3], 67);
    EXPECT_EQ(dqt[0].bytes[4], 0x00);
    EXPECT_EQ(dqt[1].bytes[4], 0x01);
    EXPECT_EQ(Bytes(dqt[0].bytes.begin() + 5, dqt[0].bytes.begin() + 13), (Bytes{7, 5, 5, 6, 5, 4, 7, 6}));
    EXPECT_EQ(Bytes(dqt[1].bytes.begin() + 5, dqt[1].bytes.begin() + 13), (Bytes{7, 8, 8, 10, 9, 10, 19, 11}));

    EXPECT_EQ(ofMarker(all, 0xC0)[0].bytes, (Bytes{0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x32, 0x00, 0x64, 0x03, 0x01,
                                                   0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01}));
    const std::vector<Segment> dht = ofMarker(all, 0xC4);
    // Huffman class in the high nibble and table id in the low: DC 0, AC 0, DC 1, AC 1.
    const Bytes classes{dht[0].bytes[4], dht[1].bytes[4], dht[2].bytes[4], dht[3].bytes[4]};
    EXPECT_EQ(classes, (Bytes{0x00, 0x10, 0x01, 0x11}));
    const Segment sos = ofMarker(all, 0xDA)[0];
    EXPECT_EQ(sos.bytes, (Bytes{0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00}));
    for (std::size_t i = 0; i + 1 < sos.entropyData.size(); ++i) {
        if (sos.entropyData[i] == 0xFF) {
            ASSERT_EQ(sos.entropyData[i + 1], 0x00) << "every 0xFF of the coded data is stuffed";
        }
    }
    EXPECT_EQ(file[file.size() - 2], 0xFF);
    EXPECT_EQ(file.back(), 0xD9);

    const QImage picture = chartPicture(100, 50);
    const QImage decoded = decode(file);
    ASSERT_EQ(decoded.size(), QSize(100, 50));
    EXPECT_GT(psnr(picture, decoded), 30);
}

TEST(cJpeg, QualityScalesTheStandardTablesWithHalvesToEven)
{
    cJpeg jpeg;
    EXPECT_EQ(jpeg.Quality(), 75);
    jpeg.SetQuality(50);
    // luma is a reference, so by the comparison below it holds the tables recomputed by the second
    // SetQuality(50).
    const auto& luma = jpeg.QuantisationTable(0);
    // At 50 the luminance table is the standard one without scaling.
    EXPECT_EQ(std::vector<uint16_t>(luma.begin(), luma.begin() + 16),
              (std::vector<uint16_t>{16, 12, 12, 14, 12, 10, 16, 14, 14, 14, 18, 18, 16, 20, 24, 40}));
    jpeg.SetQuality(100);
    for (int t = 0; t < 2; ++t)
        for (uint16_t q : jpeg.QuantisationTable(t))
            ASSERT_EQ(q, 1);
    jpeg.SetQuality(1);
    for (int t = 0; t < 2; ++t)
        for (uint16_t q : jpeg.QuantisationTable(t))
            ASSERT_EQ(q, 255);
    // Values outside 1 to 100 are ignored: the quality stays at the 1 set above, and so do its
    // tables.
    for (int ignored : {0, 101, -5}) {
        jpeg.SetQuality(ignored);
        EXPECT_EQ(jpeg.Quality(), 1) << ignored;
        EXPECT_EQ(jpeg.QuantisationTable(0)[0], 255);
    }
    // What is written is what is computed.
    jpeg.SetQuality(50);
    ASSERT_FALSE(jpeg.SetSamplingFrequencies(1, 1, 1, 1, 1, 1));
    const std::vector<Segment> dqt = ofMarker(segments(encode(jpeg, chartPicture(16, 16))), 0xDB);
    ASSERT_EQ(dqt.size(), 2u);
    EXPECT_EQ(dqtTable(dqt[0]), Bytes(luma.begin(), luma.end()));
    const auto& chroma = jpeg.QuantisationTable(1);
    EXPECT_EQ(dqtTable(dqt[1]), Bytes(chroma.begin(), chroma.end()));
}

TEST(cJpeg, SamplingFactorsShapeTheFrame)
{
    const JpegError invalid{1, "Invalid Sampling Value"};
    cJpeg jpeg;
    // Factors must lie from 1 to 4, so both 0 and 5 are refused with the same error.
    EXPECT_EQ(jpeg.SetSamplingFrequencies(0, 1, 1, 1, 1, 1), invalid);
    EXPECT_EQ(jpeg.SetSamplingFrequencies(5, 1, 1, 1, 1, 1), invalid);
    EXPECT_EQ(jpeg.SetSamplingFrequencies(1, 1, 1, 1, 1, 0), invalid);

    // The creation defaults: Y 2 x 2 (still, after the refused calls).
    std::vector<Segment> all = segments(encode(jpeg, chartPicture(40, 24)));
    const Bytes sof = ofMarker(all, 0xC0)[0].bytes;
    // From offset 10 come three component entries of id, factors (horizontal nibble then vertical)
    // and table; Y is 2 x 2 on table 0, and both chroma components are 1 x 1 on table 1.
    EXPECT_EQ(Bytes(sof.begin() + 10, sof.end()), (Bytes{0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01}));

    // One grey component whatever the first factors are.
    ASSERT_FALSE(jpeg.SetSamplingFrequencies(2, 2, 0, 0, 0, 0));
    // 33 x 17 is not a whole number of blocks, which exercises edge padding.
    const QImage picture = chartPicture(33, 17);
    const Bytes grey = encode(jpeg, picture);
    all = segments(grey);
    EXPECT_EQ(ofMarker(all, 0xDB).size(), 1u);
    EXPECT_EQ(ofMarker(all, 0xC4).size(), 2u);
    const Bytes greySof = ofMarker(all, 0xC0)[0].bytes;
    EXPECT_EQ(Bytes(greySof.begin() + 9, greySof.end()), (Bytes{0x01, 0x01, 0x11, 0x00}));
    EXPECT_EQ(ofMarker(all, 0xDA)[0].bytes, (Bytes{0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00}));
    const QImage decoded = decode(grey);
    ASSERT_EQ(decoded.size(), picture.size());
    EXPECT_EQ(qRed(decoded.pixel(30, 2)), qGreen(decoded.pixel(30, 2)));
}

TEST(cJpeg, AnyFactorsGiveAPictureThatDecodes)
{
    struct Row {
        std::array<int32_t, 6> factors;
        QSize size;
        std::size_t scans;
        double quality; // least PSNR
    } rows[] = {
        {{1, 1, 1, 1, 1, 1}, {1, 1}, 1, 30},
        {{1, 1, 1, 1, 1, 1}, {9, 9}, 1, 30},
        {{2, 2, 1, 1, 1, 1}, {17, 13}, 1, 24},
        {{2, 1, 1, 1, 1, 1}, {64, 40}, 1, 24},
        {{4, 4, 1, 1, 1, 1}, {70, 45}, 2, 20}, // 18 blocks: no single scan
        {{2, 2, 2, 2, 2, 2}, {40, 40}, 2, 24},
    };
    // 4 x 4 luminance with two 1 x 1 chroma components makes 18 blocks a unit, and 2 x 2
    // everywhere makes 12. Both exceed the standard's 10 for one interleaved scan, so the encoder
    // writes more than one scan; sizes such as 1 x 1 and 17 x 13 leave partial units.
    for (const Row& row : rows) {
        cJpeg jpeg;
        const auto& f = row.factors;
        ASSERT_FALSE(jpeg.SetSamplingFrequencies(f[0], f[1], f[2], f[3], f[4], f[5]));
        jpeg.SetQuality(90);
        const QImage picture = chartPicture(row.size.width(), row.size.height());
        const Bytes file = encode(jpeg, picture);
        const std::vector<Segment> all = segments(file);
        EXPECT_EQ(ofMarker(all, 0xDA).size(), row.scans) << f[0] << f[1] << f[2] << f[3];
        EXPECT_EQ(ofMarker(all, 0xC0).size(), 1u) << "always baseline";
        const QImage decoded = decode(file);
        ASSERT_EQ(decoded.size(), picture.size()) << f[0] << f[1] << f[2] << f[3];
        EXPECT_GT(psnr(picture, decoded), row.quality) << f[0] << f[1] << f[2] << f[3];
    }
}

// The luminance plane as libjpeg decodes it without upsampling, which it
// does not do for factors that do not divide each other.
QImage decodeLuminance(Bytes file)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Raw output hands back each component's plane as stored, one row of coding units a call, with
    // no upsampling.
    cinfo.raw_data_out = TRUE;
    jpeg_start_decompress(&cinfo);
    // Each raw read must cover max_v_samp_factor x 8 output lines.
    const int lines = cinfo.max_v_samp_factor * DCTSIZE;
    std::vector<std::vector<uint8_t>> planes(static_cast<std::size_t>(cinfo.num_components));
    std::vector<std::vector<JSAMPROW>> rows(planes.size());
    // Width in blocks times 8, plus a 64-byte margin beyond it.
    const auto stride = [&](int c) { return static_cast<int>(cinfo.comp_info[c].width_in_blocks) * DCTSIZE + 64; };
    for (int c = 0; c < cinfo.num_components; ++c) {
        const int height = (static_cast<int>(cinfo.output_height) + lines - 1) / lines * cinfo.comp_info[c].v_samp_factor * DCTSIZE;
        planes[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(stride(c) * height));
        for (int y = 0; y < height; ++y)
            rows[static_cast<std::size_t>(c)].push_back(planes[static_cast<std::size_t>(c)].data() + y * stride(c));
    }
    for (int row = 0; cinfo.output_scanline < cinfo.output_height; row += lines) {
        JSAMPARRAY parts[3];
        for (int c = 0; c < cinfo.num_components; ++c)
            parts[c] = rows[static_cast<std::size_t>(c)].data() + row / lines * cinfo.comp_info[c].v_samp_factor * DCTSIZE;
        jpeg_read_raw_data(&cinfo, parts, static_cast<JDIMENSION>(lines));
    }
    QImage luminance(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), QImage::Format_Grayscale8);
    for (int y = 0; y < luminance.height(); ++y)
        std::copy_n(planes[0].data() + y * stride(0), luminance.width(), luminance.scanLine(y));
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return luminance;
}

TEST(cJpeg, FactorsThatDoNotDivideEachOtherKeepThePicture)
{
    cJpeg jpeg;
    // Horizontal factors 3 and 2 do not divide each other, so only the luminance is decoded and
    // compared with the picture's own grey version; 3 + 2 + 1 blocks fit one scan.
    ASSERT_FALSE(jpeg.SetSamplingFrequencies(3, 1, 2, 1, 1, 1));
    jpeg.SetQuality(90);
    const QImage picture = chartPicture(50, 30);
    const Bytes file = encode(jpeg, picture);
    const std::vector<Segment> all = segments(file);
    const Bytes sof = ofMarker(all, 0xC0)[0].bytes;
    EXPECT_EQ(Bytes(sof.begin() + 10, sof.end()), (Bytes{0x01, 0x31, 0x00, 0x02, 0x21, 0x01, 0x03, 0x11, 0x01}));
    EXPECT_EQ(ofMarker(all, 0xDA).size(), 1u);
    const QImage luminance = decodeLuminance(file);
    ASSERT_EQ(luminance.size(), picture.size());
    EXPECT_GT(psnr(picture.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32),
                   luminance.convertToFormat(QImage::Format_RGB32)),
              30);
}

TEST(cJpeg, ASinglePixelAndPicturesOfEveryDepth)
{
    // One pixel is smaller than a block, so the coder has to pad it out; each channel must come
    // back within 4.
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.setPixel(0, 0, qRgb(200, 40, 90));
    cJpeg jpeg;
    ASSERT_FALSE(jpeg.SetSamplingFrequencies(1, 1, 1, 1, 1, 1));
    const QImage one = decode(encode(jpeg, dot));
    ASSERT_EQ(one.size(), QSize(1, 1));
    EXPECT_NEAR(qRed(one.pixel(0, 0)), 200, 4);
    EXPECT_NEAR(qBlue(one.pixel(0, 0)), 90, 4);

    const QImage picture = chartPicture(48, 32);
    // These formats differ in byte order, alpha and depth, and each must be read into the same
    // colours.
    for (QImage::Format format :
         {QImage::Format_BGR888, QImage::Format_RGB888, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB16}) {
        const QImage source = picture.convertToFormat(format);
        const QImage decoded = decode(encode(jpeg, source));
        ASSERT_FALSE(decoded.isNull()) << format;
        EXPECT_GT(psnr(source.convertToFormat(QImage::Format_RGB32), decoded), 27) << format;
    }
    // A part of a picture.
    EXPECT_EQ(jpeg.SampleHDC(&picture, 16, 8, 8, 4), 0);
    EXPECT_EQ(decode(jpeg.Encode()).size(), QSize(16, 8));
    // A null source returns 1 and discards the earlier sample.
    EXPECT_EQ(jpeg.SampleHDC(nullptr, 16, 8), 1);
    EXPECT_TRUE(jpeg.Encode().empty()) << "a failed sample leaves nothing to save";
}

TEST(cJpeg, SaveFileNeverReplacesAFile)
{
    tqtest::TempDir folder;
    cJpeg jpeg;
    EXPECT_EQ(jpeg.SaveFile(folder.file("early.jpg")), cJpeg::NothingSampled);
    EXPECT_FALSE(platform::fileExists(folder.file("early.jpg")));
    const QImage picture = chartPicture(20, 20);
    ASSERT_EQ(jpeg.SampleHDC(&picture, 20, 20), 0);
    EXPECT_EQ(jpeg.SaveFile(""), cJpeg::EmptyName);
    folder.write("taken.jpg", "kept");
    EXPECT_EQ(jpeg.SaveFile(folder.file("taken.jpg")), cJpeg::FileExists);
    EXPECT_EQ(folder.read("taken.jpg"), "kept");
    // A missing folder is reported as NotWritten and is not created.
    EXPECT_EQ(jpeg.SaveFile(folder.file("missing/new.jpg")), cJpeg::NotWritten);
    EXPECT_EQ(jpeg.SaveFile(folder.file("new.jpg")), cJpeg::Saved);
    EXPECT_EQ(jpeg.SaveFile(folder.file("again.jpg")), cJpeg::Saved) << "a picture saves as often as wanted";
    EXPECT_EQ(folder.read("new.jpg"), folder.read("again.jpg"));
}

TEST(cJpeg, CommentsUpToOneSegment)
{
    cJpeg jpeg;
    const QImage picture = chartPicture(8, 8);
    ASSERT_EQ(jpeg.SampleHDC(&picture, 8, 8), 0);
    // 65533 bytes plus the 2 length bytes make 0xFFFF, the largest length a segment holds; the
    // second comment segment is the encoder's own three-line text.
    ASSERT_FALSE(jpeg.SetComment(std::string(65533, 'c')));
    std::vector<Segment> comments = ofMarker(segments(jpeg.Encode()), 0xFE);
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[0].bytes[2], 0xFF);
    EXPECT_EQ(comments[0].bytes[3], 0xFF);
    const std::string signature(comments[1].bytes.begin() + 4, comments[1].bytes.end());
    EXPECT_EQ(std::count(signature.begin(), signature.end(), '\n'), 2) << "three lines";

    // A longer comment is refused and the previous one is kept.
    EXPECT_EQ(jpeg.SetComment(std::string(65534, 'c')), (JpegError{1, "Illegal Comment Length"}));
    EXPECT_EQ(jpeg.Comment().size(), 65533u);
    ASSERT_FALSE(jpeg.SetComment("Café"));
    comments = ofMarker(segments(jpeg.Encode()), 0xFE);
    // Length 6 is 2 + 4: é is written as the single byte 0xE9.
    EXPECT_EQ(comments[0].bytes, (Bytes{0xFF, 0xFE, 0x00, 0x06, 'C', 'a', 'f', 0xE9})) << "one byte a character";
    // An empty comment drops the user's segment, leaving only the encoder's own.
    ASSERT_FALSE(jpeg.SetComment(""));
    EXPECT_EQ(ofMarker(segments(jpeg.Encode()), 0xFE).size(), 1u);
}

TEST(cJpeg, TheChartExportPathEncodesA32BitDisplaysPicture)
{
    const QImage screen = chartPicture(160, 100); // 32 bits a pixel
    cImage image;
    int16_t bits = 0;
    // The 32-bit picture comes in at 24 bits, and SampleHDC reads the cImage's own QImage.
    ASSERT_TRUE(image.CopyStdPicture(screen, bits));
    cJpeg jpeg;
    ASSERT_FALSE(jpeg.SetSamplingFrequencies(1, 1, 1, 1, 1, 1));
    jpeg.SetQuality(80);
    ASSERT_EQ(jpeg.SampleHDC(image.hDC(), image.Width(), image.Height()), 0);
    const QImage decoded = decode(jpeg.Encode());
    ASSERT_EQ(decoded.size(), screen.size());
    EXPECT_GT(psnr(screen, decoded), 30);
}

} // namespace

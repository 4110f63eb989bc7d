/*
 * Encodes a sampled picture as a baseline JFIF file through libjpeg, using quantisation tables
 * scaled from a quality setting and the chosen sampling factors. SetQuality keeps both tables in
 * zigzag order. SetSamplingFrequencies picks one grey or three colour components and drops any
 * sampled picture, so SampleHDC must come after it. SampleHDC stores a copy in a pixel layout
 * libjpeg reads directly. Encode turns the settings and the picture into a plain EncodeJob, which
 * compress hands to the library, and SaveFile writes the resulting bytes only to a name not yet
 * taken.
 */
#include <print/cJpeg.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QtEndian>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace print {

namespace {

// The natural position (row * 8 + column) of each zigzag index.
constexpr std::array<uint8_t, 64> kNaturalOfZigzag{
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The standard's example tables for luminance and chrominance, in natural order.
constexpr std::array<uint16_t, 64> kLuminanceBase{
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55,  64,
    81, 104, 113, 92, 49, 64, 78, 87,  103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<uint16_t, 64> kChrominanceBase{
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The second comment of every file.
constexpr const char* kSignature =
    "TQ-Tarnwick chart picture\r\nBaseline JPEG, JFIF 1.01\r\nHuffman tables made for this picture";

// A COM segment's 16-bit length counts its own two bytes, which leaves 65535 - 2 for the text.
constexpr int32_t kMaxCommentLength = 65533;
constexpr int kMaxBlocksInScan = 10;

// The scale is 200 - 2q for qualities of 50 and above, and 5000 / q below that. At quality 75 the
// scale is 50, so a base of 16 gives (800 + 50) / 100 = 8.5, which rounds half-even to 8. At 100
// every entry rounds to 0 and is clamped to 1. The cap of 255 keeps every table within 8 bits, as
// a baseline file needs.
std::array<uint16_t, 64> scaledTable(const std::array<uint16_t, 64>& natural, int32_t quality)
{
    const double scale = quality >= 50 ? 200.0 - 2.0 * quality : static_cast<double>(platform::roundHalfEven(5000.0 / quality));
    std::array<uint16_t, 64> zigzag{};
    for (std::size_t z = 0; z < 64; ++z) {
        const double base = natural[kNaturalOfZigzag[z]];
        const int64_t q = platform::roundHalfEven((base * scale + 50.0) / 100.0);
        zigzag[z] = static_cast<uint16_t>(std::clamp<int64_t>(q, 1, 255));
    }
    return zigzag;
}

// ---- The libjpeg call, in a frame of plain data for setjmp ----

struct ErrorManager {
    // Must stay the first member: libjpeg holds only a pointer to it, and onError casts that
    // pointer back to the whole ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces the library's default exit with a jump back into compress, which then destroys the
// compressor and reports failure.
[[noreturn]] void onError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings and trace messages are dropped.
void onMessage(j_common_ptr) {}

struct ComponentSetup {
    int h, v, table;
};

// Holds only plain values and pointers, so the longjmp out of libjpeg skips no destructor.
// Everything it points to is owned by Encode's locals, which must outlive compress.
struct EncodeJob {
    // The picture, its rows and the colour space of its pixels.
    JDIMENSION width = 0, height = 0;
    J_COLOR_SPACE inSpace = JCS_RGB;
    int inComponents = 3;
    JSAMPROW* rows = nullptr;
    // Components of the file.
    int components = 3;
    ComponentSetup setup[3]{};
    unsigned int tables[2][64]{}; // natural order
    // A scan list when one interleaved scan would exceed its block limit.
    const jpeg_scan_info* scans = nullptr;
    int scanCount = 0;
    // Downsampled planes the library takes as they are (sampling factors
    // that do not divide each other): rows of every component, all iMCU rows.
    JSAMPARRAY planeRows[3]{};
    // Comment segments.
    const JOCTET* comments[2]{};
    unsigned int commentLengths[2]{};
    int commentCount = 0;
    // Output.
    unsigned char* out = nullptr;
    unsigned long size = 0;
};

// Returns false if libjpeg raised an error. job->out may still hold a buffer in that case, which
// the caller frees.
bool compress(EncodeJob* job)
{
    jpeg_compress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onError;
    errors.pub.output_message = onMessage;
    // setjmp returns nonzero when onError jumps back here; jpeg_destroy_compress then releases the
    // library's memory.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // The library allocates job->out with malloc and sets job->size when compression finishes.
    jpeg_mem_dest(&cinfo, &job->out, &job->size);
    cinfo.image_width = job->width;
    cinfo.image_height = job->height;
    cinfo.input_components = job->inComponents;
    cinfo.in_color_space = job->inSpace;
    // Defaults come first and the colour space second, because each resets component settings that
    // the loop below then overwrites.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, job->components == 1 ? JCS_GRAYSCALE : JCS_YCbCr);
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 1;
    // A density unit of zero with 1:1 records only the pixel aspect ratio.
    cinfo.density_unit = 0;
    cinfo.X_density = 1;
    cinfo.Y_density = 1;
    // The tables as computed: a scale of 100 keeps every entry.
    jpeg_add_quant_table(&cinfo, 0, job->tables[0], 100, TRUE);
    if (job->components == 3)
        jpeg_add_quant_table(&cinfo, 1, job->tables[1], 100, TRUE);
    // Each component's table index serves its quantisation table and both of its Huffman tables: 0
    // for luminance and 1 for chroma.
    for (int i = 0; i < job->components; ++i) {
        jpeg_component_info& c = cinfo.comp_info[i];
        c.h_samp_factor = job->setup[i].h;
        c.v_samp_factor = job->setup[i].v;
        c.quant_tbl_no = job->setup[i].table;
        c.dc_tbl_no = job->setup[i].table;
        c.ac_tbl_no = job->setup[i].table;
    }
    // Optimised coding builds Huffman tables from this picture's own statistics.
    cinfo.optimize_coding = TRUE;
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.restart_interval = 0;
    // Without a list, the library writes its default single interleaved scan.
    if (job->scans) {
        cinfo.scan_info = job->scans;
        cinfo.num_scans = job->scanCount;
    }
    const bool raw = job->planeRows[0] != nullptr;
    cinfo.raw_data_in = raw ? TRUE : FALSE;
    // Comment markers have to be written after jpeg_start_compress and before the first row.
    jpeg_start_compress(&cinfo, TRUE);
    for (int i = 0; i < job->commentCount; ++i)
        jpeg_write_marker(&cinfo, JPEG_COM, job->comments[i], job->commentLengths[i]);
    if (raw) {
        // Raw data is fed one iMCU row per call, which is max_v_samp_factor * 8 lines. Each plane
        // advances by its own v * 8 rows per call: with vMax 3, a component with v = 2 moves 16
        // rows while the call covers 24 picture lines.
        const JDIMENSION lines = static_cast<JDIMENSION>(cinfo.max_v_samp_factor * DCTSIZE);
        for (JDIMENSION row = 0; cinfo.next_scanline < cinfo.image_height; row += lines) {
            JSAMPARRAY planes[3];
            for (int i = 0; i < job->components; ++i)
                planes[i] = job->planeRows[i] + (row / lines) * static_cast<JDIMENSION>(job->setup[i].v * DCTSIZE);
            jpeg_write_raw_data(&cinfo, planes, lines);
        }
    } else {
        // The library may take fewer rows than offered, so the loop resumes from next_scanline.
        while (cinfo.next_scanline < cinfo.image_height)
            jpeg_write_scanlines(&cinfo, job->rows + cinfo.next_scanline, cinfo.image_height - cinfo.next_scanline);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// ---- Preparing the picture ----

struct PixelLayout {
    J_COLOR_SPACE space;
    int components;
};

// The layouts libjpeg reads as they are; any other picture is converted.
std::optional<PixelLayout> layoutOf(QImage::Format format)
{
    // RGB32 pixels are 32-bit words 0xffRRGGBB, so on a little-endian machine their bytes run B,
    // G, R, X. ARGB32's alpha lands in the ignored X byte.
    const bool little = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: return PixelLayout{little ? JCS_EXT_BGRX : JCS_EXT_XRGB, 4};
    case QImage::Format_BGR888: return PixelLayout{JCS_EXT_BGR, 3};
    case QImage::Format_RGB888: return PixelLayout{JCS_RGB, 3};
    default: return std::nullopt;
    }
}

// For positive a and b only; for example, ceilDiv(17, 16) = 2.
int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

// Adding 0.5 before the truncating cast rounds to the nearest value, and the clamp holds
// out-of-range results at 0 or 255.
uint8_t sample(double value)
{
    return static_cast<uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
}

// Y, Cb and Cr planes of the picture, each scaled to its component's size
// and repeated past its edges to whole iMCU rows of whole blocks.
std::vector<std::vector<uint8_t>> downsampledPlanes(const QImage& picture, const std::vector<ComponentSetup>& setup,
                                                     int hMax, int vMax, std::vector<int>& strides)
{
    // The colours are converted here because raw input skips libjpeg's own conversion, so the
    // planes must already be Y, Cb and Cr. The full-range coefficients put Cb and Cr around 128.
    // Only the first setup.size() planes are returned.
    const int width = picture.width();
    const int height = picture.height();
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::array<QImage, 3> full;
    for (QImage& plane : full)
        plane = QImage(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* planeLines[3] = {full[0].scanLine(y), full[1].scanLine(y), full[2].scanLine(y)};
        for (int x = 0; x < width; ++x) {
            const double r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            planeLines[0][x] = sample(0.299 * r + 0.587 * g + 0.114 * b);
            planeLines[1][x] = sample(-0.16874 * r - 0.33126 * g + 0.5 * b + 128);
            planeLines[2][x] = sample(0.5 * r - 0.41869 * g - 0.08131 * b + 128);
        }
    }
    // Whole MCUs cover the picture: a width of 100 with hMax 3 gives ceilDiv(100, 24) = 5 columns.
    const int mcuColumns = ceilDiv(width, hMax * DCTSIZE);
    const int mcuRows = ceilDiv(height, vMax * DCTSIZE);
    std::vector<std::vector<uint8_t>> planes;
    strides.clear();
    for (std::size_t i = 0; i < setup.size(); ++i) {
        // A component's size rounds up. A width of 100 with h = 2 and hMax = 3 gives ceilDiv(200,
        // 3) = 67 samples, padded to a stride of 5 * 2 * 8 = 80.
        const int cw = ceilDiv(width * setup[i].h, hMax);
        const int ch = ceilDiv(height * setup[i].v, vMax);
        const QImage scaled = cw == width && ch == height
                                  ? full[i]
                                  : full[i].scaled(cw, ch, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int stride = mcuColumns * setup[i].h * DCTSIZE;
        const int rows = mcuRows * setup[i].v * DCTSIZE;
        std::vector<uint8_t> plane(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows));
        // Rows past the component's bottom edge repeat its last row, and columns past its right
        // edge repeat the last sample of each row.
        for (int y = 0; y < rows; ++y) {
            const uint8_t* from = scaled.constScanLine(std::min(y, ch - 1));
            uint8_t* to = plane.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
            std::copy(from, from + cw, to);
            std::fill(to + cw, to + stride, from[cw - 1]);
        }
        planes.push_back(std::move(plane));
        strides.push_back(stride);
    }
    return planes;
}

} // namespace

// By default, luminance samples at 2×2, both chroma components at 1×1, and quality is 75.
cJpeg::cJpeg()
{
    SetSamplingFrequencies(2, 2, 1, 1, 1, 1);
    SetQuality(75);
}

void cJpeg::SetQuality(int32_t quality)
{
    // A quality out of range is ignored, and the previous tables stay.
    if (quality < 1 || quality > 100)
        return;
    m_quality = quality;
    m_tables[0] = scaledTable(kLuminanceBase, quality);
    m_tables[1] = scaledTable(kChrominanceBase, quality);
}

std::optional<JpegError> cJpeg::SetSamplingFrequencies(int32_t H1, int32_t V1, int32_t H2, int32_t V2, int32_t H3,
                                                       int32_t V3)
{
    const auto inRange = [](int32_t f) { return f >= 1 && f <= 4; };
    const JpegError invalid{1, "Invalid Sampling Value"};
    if (!inRange(H1) || !inRange(V1))
        return invalid;
    std::vector<Component> components;
    // If all four chroma factors are zero, the file gets one grey component sampled 1×1. H1 and V1
    // are still checked in that case but not kept.
    if (H2 == 0 && V2 == 0 && H3 == 0 && V3 == 0) {
        components = {{1, 1, 0}};
    } else {
        if (!inRange(H2) || !inRange(V2) || !inRange(H3) || !inRange(V3))
            return invalid;
        // Cb and Cr share chrominance table 1.
        components = {{H1, V1, 0}, {H2, V2, 1}, {H3, V3, 1}};
    }
    m_components = std::move(components);
    // Any sampled picture is dropped, so sampling must follow any change of factors.
    m_picture = QImage();
    return std::nullopt;
}

// Returns 1 when there is nothing to sample and 0 on success. A sub-rectangle is copied out, while
// a request for the whole picture takes the picture as it is.
int32_t cJpeg::SampleHDC(const QImage* hDC, int32_t lWidth, int32_t lHeight, int32_t lSrcLeft, int32_t lSrcTop)
{
    m_picture = QImage();
    if (!hDC || hDC->isNull() || lWidth < 1 || lHeight < 1)
        return 1;
    const bool whole = lSrcLeft == 0 && lSrcTop == 0 && lWidth == hDC->width() && lHeight == hDC->height();
    QImage picture = whole ? *hDC : hDC->copy(lSrcLeft, lSrcTop, lWidth, lHeight);
    // Any format libjpeg cannot read directly becomes RGB32, so Encode always finds a layout.
    if (!layoutOf(picture.format()))
        picture = picture.convertToFormat(QImage::Format_RGB32);
    m_picture = std::move(picture);
    return 0;
}

std::optional<JpegError> cJpeg::SetComment(const std::string& comment)
{
    // The length is measured in CP1252, the bytes Encode actually writes, not in the string's own
    // bytes.
    if (platform::text::toCp1252(comment).size() > static_cast<std::size_t>(kMaxCommentLength))
        return JpegError{1, "Illegal Comment Length"};
    m_comment = comment;
    return std::nullopt;
}

const std::array<uint16_t, 64>& cJpeg::QuantisationTable(int table) const
{
    // Index 0 is luminance and 1 is chrominance; any other index throws std::out_of_range. Entries
    // are in zigzag order.
    return m_tables.at(static_cast<std::size_t>(table));
}

std::vector<uint8_t> cJpeg::Encode() const
{
    if (m_picture.isNull())
        return {};
    // m_picture is only ever set by SampleHDC, which stores formats that layoutOf accepts, so this
    // optional is filled whenever a picture exists.
    const PixelLayout layout = *layoutOf(m_picture.format());
    EncodeJob job;
    job.width = static_cast<JDIMENSION>(m_picture.width());
    job.height = static_cast<JDIMENSION>(m_picture.height());
    job.inSpace = layout.space;
    job.inComponents = layout.components;
    // These are row pointers into the picture. libjpeg only reads input rows, so const is dropped
    // only to fit its API.
    std::vector<JSAMPROW> rows(job.height);
    for (JDIMENSION y = 0; y < job.height; ++y)
        rows[y] = const_cast<JSAMPROW>(m_picture.constScanLine(static_cast<int>(y)));
    job.rows = rows.data();

    job.components = static_cast<int>(m_components.size());
    std::vector<ComponentSetup> setup;
    int hMax = 1, vMax = 1;
    for (const Component& c : m_components) {
        setup.push_back({c.H, c.V, c.Table});
        hMax = std::max(hMax, c.H);
        vMax = std::max(vMax, c.V);
    }
    std::copy(setup.begin(), setup.end(), job.setup);
    // libjpeg takes tables in natural order, while this class keeps them in zigzag order.
    for (int t = 0; t < 2; ++t)
        for (std::size_t z = 0; z < 64; ++z)
            job.tables[t][kNaturalOfZigzag[z]] = m_tables[static_cast<std::size_t>(t)][z];

    // One interleaved scan holds at most 10 blocks an MCU: beyond that the
    // components go into consecutive scans of as many as fit.
    std::vector<jpeg_scan_info> scans;
    int blocks = 0;
    for (const ComponentSetup& c : setup)
        blocks += c.h * c.v;
    // Worked cases: factors 3×3, 1×1 and 1×1 give 11 blocks. Y (9 blocks) opens a scan, Cb brings
    // it to 10, and Cr would make 11, so it opens a second scan. With 4×4 luma, Y fills a scan on
    // its own and Cb and Cr share the next. Because inScan starts above the limit, the first
    // component always opens a scan.
    if (setup.size() > 1 && blocks > kMaxBlocksInScan) {
        int inScan = kMaxBlocksInScan + 1;
        for (int i = 0; i < job.components; ++i) {
            const int own = setup[static_cast<std::size_t>(i)].h * setup[static_cast<std::size_t>(i)].v;
            if (inScan + own > kMaxBlocksInScan) {
                // Each scan is sequential: coefficients 0 to 63, with no successive approximation.
                scans.push_back(jpeg_scan_info{0, {0, 0, 0, 0}, 0, 63, 0, 0});
                inScan = 0;
            }
            jpeg_scan_info& scan = scans.back();
            scan.component_index[scan.comps_in_scan++] = i;
            inScan += own;
        }
        job.scans = scans.data();
        job.scanCount = static_cast<int>(scans.size());
    }

    // libjpeg's own downsampling takes whole ratios only.
    std::vector<std::vector<uint8_t>> planes;
    std::vector<std::vector<JSAMPROW>> planeRows;
    // When every factor divides the largest, as with 2, 1, 1, libjpeg downsamples by itself. With
    // 3, 2, 1, the 2 does not divide 3, so the planes are made here and passed as raw data.
    const bool whole = std::all_of(setup.begin(), setup.end(),
                                   [&](const ComponentSetup& c) { return hMax % c.h == 0 && vMax % c.v == 0; });
    if (!whole) {
        std::vector<int> strides;
        planes = downsampledPlanes(m_picture, setup, hMax, vMax, strides);
        for (std::size_t i = 0; i < planes.size(); ++i) {
            std::vector<JSAMPROW> pointers;
            // One row pointer for each stride of the padded plane.
            for (std::size_t at = 0; at < planes[i].size(); at += static_cast<std::size_t>(strides[i]))
                pointers.push_back(planes[i].data() + at);
            planeRows.push_back(std::move(pointers));
            job.planeRows[i] = planeRows.back().data();
        }
    }

    const std::string comment = platform::text::toCp1252(m_comment);
    // An empty comment writes no COM segment. The signature is written after any comment in every
    // case.
    if (!comment.empty()) {
        job.comments[job.commentCount] = reinterpret_cast<const JOCTET*>(comment.data());
        job.commentLengths[job.commentCount++] = static_cast<unsigned int>(comment.size());
    }
    const std::string signature = kSignature;
    job.comments[job.commentCount] = reinterpret_cast<const JOCTET*>(signature.data());
    job.commentLengths[job.commentCount++] = static_cast<unsigned int>(signature.size());

    const bool done = compress(&job);
    std::vector<uint8_t> bytes;
    if (done && job.out)
        bytes.assign(job.out, job.out + job.size);
    // Freed whether or not compression succeeded; the bytes have already been copied out.
    std::free(job.out);
    return bytes;
}

int32_t cJpeg::SaveFile(const std::string& fileName) const
{
    if (fileName.empty())
        return EmptyName;
    // An existing file is never overwritten. The checks run in this order, so an empty name is
    // reported before a missing picture.
    if (platform::fileExists(fileName))
        return FileExists;
    if (m_picture.isNull())
        return NothingSampled;
    const std::vector<uint8_t> bytes = Encode();
    return !bytes.empty() && platform::writeFileAtomic(fileName, bytes) ? Saved : NotWritten;
}

} // namespace print

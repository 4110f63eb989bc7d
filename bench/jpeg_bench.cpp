// Saving a 1600 x 1000 chart picture as a JPEG file (quality 80, no colour
// subsampling, as the chart printing window saves it): our encoder against
// libjpeg-turbo's own at the same quality on the same pixels, in one run.
// Our encoder makes Huffman tables for each picture, which takes a second
// pass over the coefficients: libjpeg-turbo doing the same
// (optimised_tables) is the measure, at most 1.2 times its time; its
// default run with the standard's example tables is shown beside it. The
// ratios are printed at the end.

#include <print/cImage.h>
#include <print/cJpeg.h>

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// A chart as the chart window draws one: white ground, grid, 300 price bars,
// a moving average, volume bars and axis labels.
QImage chartPicture()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(192, 192, 192));
    for (int x = 80; x < kWidth - 80; x += 100)
        painter.drawLine(x, 20, x, kHeight - 60);
    for (int y = 20; y < kHeight - 60; y += 70)
        painter.drawLine(80, y, kWidth - 80, y);
    double price = 500;
    double average = price;
    QPointF previous;
    for (int bar = 0; bar < 300; ++bar) {
        const double x = 85 + bar * 4.7;
        price += std::sin(bar * 0.37) * 9 + std::cos(bar * 0.11) * 6;
        const double high = price - 12 - (bar % 7) * 2;
        const double low = price + 14 + (bar % 5) * 2;
        painter.setPen(QColor(0, 0, 128));
        painter.drawLine(QPointF(x, high), QPointF(x, low));
        painter.drawLine(QPointF(x, price), QPointF(x + 2, price));
        average += (price - average) * 0.1;
        const QPointF point(x, average);
        if (bar > 0) {
            painter.setPen(QPen(QColor(200, 0, 0), 2));
            painter.drawLine(previous, point);
        }
        previous = point;
        const int volume = 40 + static_cast<int>(30 * std::abs(std::sin(bar * 0.21)));
        painter.fillRect(QRectF(x - 1, kHeight - 70 - volume, 3, volume), QColor(0, 128, 0));
    }
    painter.setPen(Qt::black);
    for (int y = 20; y < kHeight - 60; y += 70)
        painter.drawText(kWidth - 75, y + 5, QString::number(600 - y / 2.0, 'f', 2));
    for (int x = 80; x < kWidth - 80; x += 100)
        painter.drawText(x - 20, kHeight - 40, QStringLiteral("Jan-24"));
    return image;
}

const print::cImage& picture()
{
    static print::cImage image = [] {
        print::cImage made;
        int16_t bits = 0;
        made.CopyStdPicture(chartPicture(), bits);
        return made;
    }();
    return image;
}

void OurEncoder(benchmark::State& state)
{
    const print::cImage& image = picture();
    print::cJpeg jpeg;
    jpeg.SetSamplingFrequencies(1, 1, 1, 1, 1, 1);
    jpeg.SetQuality(80);
    std::size_t bytes = 0;
    for (auto _ : state) {
        jpeg.SampleHDC(image.hDC(), image.Width(), image.Height());
        bytes = jpeg.Encode().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The chart printing window's whole save: the 32-bit screen picture copied
// into the image class, sampled and encoded.
void ChartExport(benchmark::State& state)
{
    const QImage screen = chartPicture();
    for (auto _ : state) {
        print::cImage image;
        int16_t bits = 0;
        image.CopyStdPicture(screen, bits);
        print::cJpeg jpeg;
        jpeg.SetSamplingFrequencies(1, 1, 1, 1, 1, 1);
        jpeg.SetQuality(80);
        jpeg.SampleHDC(image.hDC(), image.Width(), image.Height());
        benchmark::DoNotOptimize(jpeg.Encode().size());
    }
}

// libjpeg-turbo on its own: quality 80, 4:4:4, into memory.
void LibjpegTurbo(benchmark::State& state, bool optimise)
{
    const QImage& pixels = *picture().hDC();
    std::size_t bytes = 0;
    for (auto _ : state) {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr errors;
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_compress(&cinfo);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&cinfo, &out, &size);
        cinfo.image_width = kWidth;
        cinfo.image_height = kHeight;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 80, TRUE);
        for (int i = 0; i < 3; ++i)
            cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
        cinfo.optimize_coding = optimise ? TRUE : FALSE;
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(pixels.constScanLine(static_cast<int>(cinfo.next_scanline)));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        bytes = size;
        std::free(out);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(OurEncoder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibjpegTurbo, default_tables, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibjpegTurbo, optimised_tables, true)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartExport)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration for the ratio at the end.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto ratio = [&](const char* name) {
        const auto ours = reporter.times.find("OurEncoder");
        const auto theirs = reporter.times.find(name);
        if (ours != reporter.times.end() && theirs != reporter.times.end() && theirs->second > 0)
            std::printf("OurEncoder / %s: %.2f\n", name, ours->second / theirs->second);
    };
    ratio("LibjpegTurbo/optimised_tables"); // the same work: at most 1.20
    ratio("LibjpegTurbo/default_tables");
    return 0;
}

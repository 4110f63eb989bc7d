/*
 * Reads files of fixed-size minute records and answers queries about them. ReadMINDataFileByBlock
 * loads a file, drops a damaged tail, and stores the path, symbol, record count and first and last
 * date-times in one shared CurrentFile, which every later query reads. Each query reopens the
 * resolved file, finds its starting record by date-time with lowerBound, then reads single records
 * or walks forward a block at a time with readOn. CutMINDataFile rewrites a file to a date range
 * and reloads it when it is the current one. The gauge functions keep at most one tool window
 * open, showing the SPI premium on a dial.
 */
#include <outside/ticlib02.h>

#include <tqmain/minute.h>

#include <platform/files.h>
#include <platform/paths.h>

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <limits>
#include <optional>
#include <memory>
#include <vector>

namespace TICLib02 {

namespace {

// Half a second: date-times read back from a file are compared with this
// slack, since a time of day is rarely exact in a double.
constexpr double kSlack = 0.5 / 86400.0;
// Records fetched per read by readOn and lastRecordInUse, so a walk makes one pread for every 8192
// records instead of one per record.
constexpr int64_t kBlockRecords = 8192;

// A minute file open for reading; records are read with pread, so a
// probe of the binary search costs one small read and no buffer refill.
class File {
public:
    // An empty resolved path gives descriptor -1 without calling open, so a File built from a
    // CurrentFile that never loaded tests false. O_CLOEXEC keeps the descriptor out of child
    // processes.
    explicit File(const std::string& resolved) : m_fd(resolved.empty() ? -1 : ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~File()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is deleted so that exactly one object closes the descriptor.
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    explicit operator bool() const { return m_fd >= 0; }
    // File length in bytes from fstat, or -1 when the file is not open or fstat fails; callers
    // turn it into a record count.
    int64_t size() const
    {
        struct stat info {};
        return m_fd >= 0 && ::fstat(m_fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
    }
    // pread may return fewer bytes than asked for, so the loop moves the pointer and offset on
    // until every byte has arrived. End of file (0) or an error gives false, with the buffer
    // partly filled.
    bool read(int64_t offset, void* into, std::size_t bytes) const
    {
        auto* at = static_cast<uint8_t*>(into);
        while (bytes > 0) {
            const ssize_t got = ::pread(m_fd, at, bytes, static_cast<off_t>(offset));
            if (got <= 0)
                return false;
            at += got;
            offset += got;
            bytes -= static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int m_fd;
};

// State of the file last loaded by ReadMINDataFileByBlock, shared by every query. records is the
// count after the damaged tail is dropped, and first and last are the date-times of record 1 and
// record `records`.
struct CurrentFile {
    std::string path;     // as the caller gave it
    std::string resolved; // the file on disk
    std::string symbol;
    int64_t records = 0;
    double first = 0;
    double last = 0;
};

// A function-local static, built on first use and shared by the whole process.
CurrentFile& current()
{
    static CurrentFile file;
    return file;
}

// Date-time of record number (from 1); NaN when it cannot be read.
double readDateTime(const File& f, int64_t number)
{
    // Only the leading 8 bytes of a record are read, the date-time field that minuteRecordDateTime
    // decodes.
    uint8_t bytes[8];
    if (!f.read(tqmain::minuteRecordPosition(number), bytes, sizeof bytes))
        return std::numeric_limits<double>::quiet_NaN();
    return tqmain::minuteRecordDateTime(std::span<const uint8_t, 8>(bytes));
}

// The whole record decoded, or nullopt when the read falls short.
std::optional<tqmain::MinuteRecord> readRecord(const File& f, int64_t number)
{
    uint8_t bytes[tqmain::kMinuteRecordSize];
    if (!f.read(tqmain::minuteRecordPosition(number), bytes, sizeof bytes))
        return std::nullopt;
    return tqmain::decodeMinuteRecord(std::span<const uint8_t, tqmain::kMinuteRecordSize>(bytes));
}

// The number of the first record whose date-time is not earlier than t
// (records + 1 when there is none). Minutes are spread evenly enough for a
// few probes at the interpolated place to narrow the search to a block,
// which one read then settles.
int64_t lowerBound(const File& f, int64_t records, double t)
{
    // Once the range is down to 256 records, a single read into a stack array settles the rest.
    constexpr int64_t kLastBlock = 256;
    int64_t lo = 1;
    int64_t hi = records + 1;
    double tLo = std::numeric_limits<double>::quiet_NaN();
    double tHi = std::numeric_limits<double>::quiet_NaN();
    // Each probe halves [lo, hi). For the first four probes, once both ends have a known
    // date-time, it instead jumps to where t would fall if minutes were evenly spaced. Example:
    // lo=1, hi=1001, tLo=100.0, tHi=101.0 and t=100.25 give share 0.25 and mid 1+250=251. The
    // clamp keeps mid within [lo, hi-1].
    for (int probe = 0; hi - lo > kLastBlock; ++probe) {
        int64_t mid = lo + (hi - lo) / 2;
        if (probe < 4 && !std::isnan(tLo) && !std::isnan(tHi) && tHi > tLo) {
            // Damaged records (infinities, NaN) give no share to go by.
            const double share = (t - tLo) / (tHi - tLo);
            if (share >= 0 && share <= 1)
                mid = std::clamp<int64_t>(lo + static_cast<int64_t>(share * static_cast<double>(hi - lo)), lo, hi - 1);
        }
        const double at = readDateTime(f, mid);
        // A probe that cannot be read makes the whole search answer "none", as if t lay past every
        // record.
        if (std::isnan(at))
            return records + 1;
        // A record up to kSlack before t counts as not earlier, so a time read back a little short
        // of t still matches.
        if (at < t - kSlack) {
            lo = mid + 1;
            tLo = at;
        } else {
            hi = mid;
            tHi = at;
        }
    }
    // The probes closed the range (always the case when records is 0, which returns 1), so lo is
    // already the answer.
    if (lo >= hi)
        return lo;
    // Sized for kLastBlock records; only the first `count` of them are filled.
    std::array<uint8_t, kLastBlock * tqmain::kMinuteRecordSize> block;
    const auto count = static_cast<std::size_t>(hi - lo);
    if (!f.read(tqmain::minuteRecordPosition(lo), block.data(), count * tqmain::kMinuteRecordSize))
        return records + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const double at = tqmain::minuteRecordDateTime(
            std::span<const uint8_t>(block).subspan(i * tqmain::kMinuteRecordSize).first<8>());
        // The negated test also treats a NaN date-time as not earlier, so the scan stops on a
        // damaged record.
        if (!(at < t - kSlack))
            return lo + static_cast<int64_t>(i);
    }
    // No record in the block reaches t, so the answer is hi: either a record the probes found not
    // earlier, or records + 1.
    return hi;
}

// Reads records from number on, a block at a time, until visit says stop.
template <typename Visit>
void readOn(const File& f, int64_t number, int64_t records, Visit visit)
{
    // One buffer per thread, allocated once and reused by every later call on that thread.
    thread_local std::vector<uint8_t> block(static_cast<std::size_t>(kBlockRecords) * tqmain::kMinuteRecordSize);
    while (number <= records) {
        // The last block holds only the records that are left, so want is at most kBlockRecords.
        const int64_t want = std::min(kBlockRecords, records - number + 1);
        const std::size_t bytes = static_cast<std::size_t>(want) * tqmain::kMinuteRecordSize;
        // A failed read ends the walk without notice; visit has seen only the records before it.
        if (!f.read(tqmain::minuteRecordPosition(number), block.data(), bytes))
            return;
        for (int64_t i = 0; i < want; ++i) {
            const auto record = std::span<const uint8_t>(block)
                                    .subspan(static_cast<std::size_t>(i) * tqmain::kMinuteRecordSize)
                                    .first<tqmain::kMinuteRecordSize>();
            // When visit returns false, the rest of the block and the file are never decoded.
            if (!visit(tqmain::decodeMinuteRecord(record)))
                return;
        }
        number += want;
    }
}

// The number of the last of the first `records` records whose date-time
// lies within the days the system uses; 0 when none does or a read fails.
int64_t lastRecordInUse(const File& f, int64_t records)
{
    std::vector<uint8_t> block;
    for (int64_t end = records; end >= 1;) {
        // Blocks run backward from the end and never start below record 1. Example: records=10000
        // reads 1809..10000, then 1..1808.
        const int64_t from = std::max<int64_t>(1, end - kBlockRecords + 1);
        block.resize(static_cast<std::size_t>(end - from + 1) * tqmain::kMinuteRecordSize);
        if (!f.read(tqmain::minuteRecordPosition(from), block.data(), block.size()))
            return 0;
        for (int64_t number = end; number >= from; --number) {
            const auto at = static_cast<std::size_t>(number - from) * tqmain::kMinuteRecordSize;
            // Within a block the scan runs from the newest record down, so the first in-use record
            // found is the last one in the file.
            if (tqmain::minuteDateTimeInUse(tqmain::minuteRecordDateTime(std::span<const uint8_t>(block).subspan(at).first<8>())))
                return number;
        }
        end = from - 1;
    }
    return 0;
}

// A volume added to a bar's: a sum beyond the 32-bit field stops at its end.
int32_t addVolume(int32_t total, int32_t more)
{
    // Widening to 64 bits stops the sum from overflowing before the clamp. Example: 2147483000 +
    // 1000 gives 2147483647.
    const int64_t sum = static_cast<int64_t>(total) + more;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t minuteOfDay(double dateTime)
{
    // The fraction of the day times 1440, rounded to the nearest minute. Example: 0.5 gives 720. A
    // time within half a minute of midnight gives 1440, which dateTimeText's % 24 and % 60 show as
    // 00:00.
    return std::llround((dateTime - std::floor(dateTime)) * 1440.0);
}

std::string symbolOf(const std::string& path)
{
    return platform::paths::stem(path);
}

QString dateTimeText(double dateTime)
{
    // Date-times outside the days in use give empty text, so the gauge's "At" row is left blank.
    if (!tqmain::minuteDateTimeInUse(dateTime))
        return QString();
    const auto day = static_cast<qint64>(std::floor(dateTime));
    // Whole days counted from 30 December 1899. Example: 45000.75 is day 45000 plus 1080 minutes,
    // shown as 18:00.
    const QDate date = QDate(1899, 12, 30).addDays(day);
    const int64_t minutes = minuteOfDay(dateTime);
    return date.toString("dd-MMM-yyyy") +
           QString(" %1:%2").arg(minutes / 60 % 24, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

// The gauge: the SPI price's premium over the index close on a dial from
// -100 to +100 points, with the figures beside it.
class GaugeWindow : public QWidget {
public:
    // The premium is spi minus index. The constructor builds five caption and value rows and keeps
    // a "caption: value" line for each, which text() returns.
    GaugeWindow(float spi, float index, double dateTime, float ratio)
        : m_premium(spi - index)
    {
        setObjectName("frmTICGauge");
        setWindowTitle("SPI Report");
        setWindowFlag(Qt::Tool);
        // Closing the window deletes it, and the QPointer held by gauge() then reads null.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* grid = new QGridLayout(this);
        // The top margin of 100 leaves room for the dial that paintEvent draws above the rows.
        grid->setContentsMargins(10, 100, 10, 10);
        const std::pair<QString, QString> rows[] = {
            {"SPI", QString::number(spi, 'f', 1)},
            {"XJO close", QString::number(index, 'f', 1)},
            {"Difference", QString::number(m_premium, 'f', 1)},
            {"At", dateTimeText(dateTime)},
            {"XJO / S&P", QString::number(ratio, 'f', 4)},
        };
        int row = 0;
        for (const auto& [caption, value] : rows) {
            auto* name = new QLabel(caption, this);
            auto* text = new QLabel(value, this);
            // The value labels are named labGauge0 to labGauge4 in row order, so they can be found
            // by name.
            text->setObjectName(QString("labGauge%1").arg(row));
            text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(name, row, 0);
            grid->addWidget(text, row, 1);
            m_lines.push_back(caption + ": " + value);
            ++row;
        }
        setFixedSize(240, 230);
    }

    std::string text() const { return m_lines.join("\n").toStdString(); }

protected:
    // Draws a half-circle of radius 70 with its centre 80 below the dial's top, ticks and numbers
    // at -100, -50, 0, 50 and 100, and a needle of length 60.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF dial(20, 10, width() - 40, 160);
        const QPointF centre(dial.center().x(), dial.top() + 80);
        p.setPen(QPen(Qt::darkGray, 2));
        p.drawArc(QRectF(centre.x() - 70, centre.y() - 70, 140, 140), 0, 180 * 16);
        p.setFont(QFont(p.font().family(), 7));
        for (int v = -100; v <= 100; v += 50) {
            // The angle maps -100 to pi (left), 0 to pi/2 (up) and 100 to 0 (right). The sine is
            // subtracted because screen y grows downward.
            const double a = M_PI * (1.0 - (v + 100) / 200.0);
            const QPointF outer(centre.x() + 70 * std::cos(a), centre.y() - 70 * std::sin(a));
            const QPointF inner(centre.x() + 62 * std::cos(a), centre.y() - 62 * std::sin(a));
            p.drawLine(inner, outer);
            p.drawText(QRectF(outer.x() - 15, outer.y() - 14, 30, 12), Qt::AlignCenter, QString::number(v));
        }
        // A premium beyond ±100 pins the needle at the end of the scale, while its colour still
        // follows the sign.
        const double clamped = std::clamp<double>(m_premium, -100, 100);
        const double a = M_PI * (1.0 - (clamped + 100) / 200.0);
        p.setPen(QPen(m_premium >= 0 ? QColor(0, 128, 0) : QColor(192, 0, 0), 3));
        p.drawLine(centre, QPointF(centre.x() + 60 * std::cos(a), centre.y() - 60 * std::sin(a)));
    }

private:
    float m_premium;
    QStringList m_lines;
};

QPointer<GaugeWindow>& gauge()
{
    // Tracks the single gauge window and turns null when Qt deletes it on close.
    static QPointer<GaugeWindow> window;
    return window;
}

} // namespace

int32_t ReadMINDataFileByBlock(const std::string& path, double& dateTime)
{
    CurrentFile& file = current();
    // The shared state is reset first, so a failed load leaves no file current and later queries
    // return 0.
    file = CurrentFile{};
    if (path.empty())
        return 0;
    const std::string resolved = platform::paths::resolve(path);
    const File f(resolved);
    if (!f)
        return 0;
    // The number of whole records that fit in the file's bytes.
    const int64_t size = tqmain::minuteRecordsInSize(f.size());
    if (size < 1)
        return 0;
    // A file whose first record is dated outside the days in use is rejected outright.
    const double first = readDateTime(f, 1);
    if (!tqmain::minuteDateTimeInUse(first))
        return 0;
    // A damaged tail (a torn write, a record of another day count) ends the
    // file at the last record dated within the days the system uses.
    const int64_t records = lastRecordInUse(f, size);
    if (records < 1)
        return 0;
    const double last = readDateTime(f, records);
    file.path = path;
    file.resolved = resolved;
    file.symbol = symbolOf(path);
    file.records = records;
    file.first = first;
    file.last = last;
    dateTime = last;
    // On success dateTime gets the last kept record's date-time, and the count is capped at the
    // int32 maximum.
    return static_cast<int32_t>(std::min<int64_t>(records, std::numeric_limits<int32_t>::max()));
}

std::string GetTICSymbol()
{
    return current().symbol;
}

int32_t GetTICData(std::span<PriceBar> bars, std::span<double, kTICParamCount> params)
{
    const CurrentFile& file = current();
    // In params, [0] is the number of bars wanted, [1] the start, [2] the end and [3] the interval
    // in minutes. The count is clamped to 0..1500, rounded up with a small slack so 10.0000000001
    // still asks for 10, and capped by bars.size().
    const double wanted = std::clamp(params[0], 0.0, 1500.0);
    const auto most = static_cast<std::size_t>(std::min<double>(std::ceil(wanted - 1e-9), static_cast<double>(bars.size())));
    const double start = params[1];
    const double end = params[2];
    // No interval is longer than the days the system uses.
    constexpr double kLongestInterval = (tqmain::kEndOfMinuteDays - tqmain::kFirstMinuteDay) * 1440.0;
    // An interval below 1, or NaN (which fails >= 1), becomes one minute.
    const int64_t interval = params[3] >= 1 ? std::llround(std::min(params[3], kLongestInterval)) : 1;
    // The start must lie in the days in use, while the end need only be a number; an end before
    // the start yields no bars.
    const bool rangeInUse = tqmain::minuteDateTimeInUse(start) && !std::isnan(end);
    // Bars are aligned to the start's minute of day. Example: a start at 10:00 with interval 30
    // gives bars at 10:00, 10:30 and so on.
    const int64_t startMinute = rangeInUse ? minuteOfDay(start) : 0;

    std::size_t n = 0;
    int64_t bucket = std::numeric_limits<int64_t>::min();
    double high = 0;
    double low = 0;
    double highVolume = 0;
    double lowVolume = 0;
    double highOI = 0;
    double lowOI = 0;
    const File f(file.resolved);
    if (f && most > 0 && rangeInUse) {
        const int64_t from = lowerBound(f, file.records, start);
        readOn(f, from, file.records, [&](const tqmain::MinuteRecord& r) {
            // A damaged record is passed over (the ones in use keep the
            // minute arithmetic well inside 64 bits), and so is one out of
            // order before the start.
            if (!tqmain::minuteDateTimeInUse(r.DateTime) || r.DateTime < start - kSlack)
                return true;
            if (r.DateTime > end + kSlack)
                return false;
            // Whole minutes since the serial's start.
            const int64_t minutes = std::llround(r.DateTime * 1440.0);
            const int64_t day = minutes / 1440;
            // Example with interval 30 and startMinute 600: a record at 09:45 has offset -15 and
            // slot -1, so its key is 09:30 of that day. A record at 10:44 has slot 1, key 10:30.
            // Negative offsets round toward earlier slots, not toward zero.
            const int64_t offset = minutes % 1440 - startMinute;
            const int64_t slot = offset >= 0 ? offset / interval : -((-offset + interval - 1) / interval);
            const int64_t key = day * 1440 + startMinute + slot * interval;
            // A new key opens a bar and an equal key extends the last one. A record that returns
            // to an earlier key opens another bar instead of merging.
            if (n == 0 || key != bucket) {
                // Once `most` bars are filled, the next new key ends the walk.
                if (n == most)
                    return false;
                bucket = key;
                PriceBar& b = bars[n++];
                b = PriceBar{};
                b.TradingFlag = 1;
                // The bar's Date is the start of its bucket, as a serial date-time.
                b.Date = static_cast<double>(key) / 1440.0;
                b.Open = r.Open;
                b.High = r.High;
                b.Low = r.Low;
                b.Close = r.Close;
                b.Volume = r.Volume;
                b.OpenInterest = r.OpenInterest;
                return true;
            }
            PriceBar& b = bars[n - 1];
            b.High = std::max(b.High, r.High);
            b.Low = std::min(b.Low, r.Low);
            b.Close = r.Close;
            b.Volume = addVolume(b.Volume, r.Volume);
            b.OpenInterest = r.OpenInterest;
            return true;
        });
    }
    // Ranges are taken over the bars filled. With no bars every output stays 0.
    for (std::size_t i = 0; i < n; ++i) {
        const PriceBar& b = bars[i];
        if (i == 0) {
            high = b.High;
            low = b.Low;
            highVolume = lowVolume = b.Volume;
            highOI = lowOI = b.OpenInterest;
            continue;
        }
        high = std::max<double>(high, b.High);
        low = std::min<double>(low, b.Low);
        highVolume = std::max<double>(highVolume, b.Volume);
        lowVolume = std::min<double>(lowVolume, b.Volume);
        highOI = std::max<double>(highOI, b.OpenInterest);
        lowOI = std::min<double>(lowOI, b.OpenInterest);
    }
    params[0] = high;
    params[1] = low;
    params[2] = highVolume;
    params[3] = highVolume;
    params[4] = lowVolume;
    // params[5] is the number of bars made and params[6] the number of records in the file.
    params[5] = static_cast<double>(n);
    params[6] = static_cast<double>(file.records);
    params[7] = highOI;
    params[8] = lowOI;
    return static_cast<int32_t>(n);
}

int32_t ReadMINDataByDateTime(double dateTime, double& recordDateTime, float& open, float& high, float& low,
                              float& close, float& volume, float& openInterest)
{
    const CurrentFile& file = current();
    const File f(file.resolved);
    if (!f)
        return 0;
    int64_t number = file.records;
    // -1 selects the last record in the file.
    if (dateTime != -1.0) {
        // The last record not later than the moment's minute.
        const double minuteEnd = (std::floor(dateTime * 1440.0 + 1e-6) + 1.0) / 1440.0;
        number = lowerBound(f, file.records, minuteEnd) - 1;
        number = std::clamp<int64_t>(number, 1, file.records);
    }
    const auto r = readRecord(f, number);
    if (!r || !tqmain::minuteDateTimeInUse(r->DateTime))
        return 0;
    recordDateTime = r->DateTime;
    open = r->Open;
    high = r->High;
    low = r->Low;
    close = r->Close;
    volume = static_cast<float>(r->Volume);
    openInterest = static_cast<float>(r->OpenInterest);
    return 1;
}

int32_t GetNumOfTICRecordDays()
{
    // Counts distinct days by jumping from each day's first record to the first record of the next
    // day, so the cost grows with the number of days, not records.
    const CurrentFile& file = current();
    const File f(file.resolved);
    if (!f)
        return 0;
    int32_t days = 0;
    int64_t at = 1;
    while (at <= file.records) {
        const double t = readDateTime(f, at);
        // A damaged record ends the count; one out of order must not send
        // the walk back or hold it in place.
        if (!tqmain::minuteDateTimeInUse(t))
            break;
        ++days;
        // max with at + 1 makes every step move forward.
        at = std::max(at + 1, lowerBound(f, file.records, std::floor(t) + 1.0));
    }
    return days;
}

int32_t TestAvailableTICDates(int32_t day)
{
    // The number of records on the serial day `day`: the distance between the first records at or
    // after `day` and at or after `day + 1`, each found with kSlack.
    const CurrentFile& file = current();
    const File f(file.resolved);
    if (!f)
        return 0;
    const int64_t from = lowerBound(f, file.records, day);
    const int64_t to = lowerBound(f, file.records, day + 1.0);
    return static_cast<int32_t>(std::min<int64_t>(to - from, std::numeric_limits<int32_t>::max()));
}

// Keeps records dated in [keepFrom, keepTo], with kSlack at both ends. Returns -1 when the read,
// backup or write fails, 0 when nothing would be kept (the file is left as it was), and otherwise
// the kept count.
int32_t CutMINDataFile(const std::string& path, double keepFrom, double keepTo)
{
    const std::string file = platform::paths::resolve(path);
    const auto bytes = platform::readFile(file);
    if (!bytes)
        return -1;
    const int64_t records = tqmain::minuteRecordsInSize(static_cast<int64_t>(bytes->size()));
    std::vector<uint8_t> kept;
    kept.reserve(bytes->size());
    for (int64_t i = 0; i < records; ++i) {
        const auto record = std::span<const uint8_t>(*bytes).subspan(static_cast<std::size_t>(i) * tqmain::kMinuteRecordSize)
                                .first<tqmain::kMinuteRecordSize>();
        const double t = tqmain::minuteRecordDateTime(record.first<8>());
        if (t >= keepFrom - kSlack && t <= keepTo + kSlack)
            kept.insert(kept.end(), record.begin(), record.end());
    }
    if (kept.empty())
        return 0;
    // The file is copied to .BAK before the atomic write. The copy is removed only after success,
    // so a failed write leaves it in place.
    const std::string backup = file + ".BAK";
    if (!platform::copyFile(file, backup) || !platform::writeFileAtomic(file, kept))
        return -1;
    platform::removeFile(backup);
    // The current file is matched by the path as the caller gave it; reloading makes the trimmed
    // count and date-times take effect.
    if (current().path == path) {
        double first = 0;
        ReadMINDataFileByBlock(path, first);
    }
    return static_cast<int32_t>(kept.size() / tqmain::kMinuteRecordSize);
}

int32_t DisplayGauge(float spiPrice, float indexClose, double dateTime, float ratio)
{
    // Any gauge already open is replaced.
    ReleaseGauge();
    auto* window = new GaugeWindow(spiPrice, indexClose, dateTime, ratio);
    gauge() = window;
    window->show();
    // Returns a count that grows by one each call, starting at 1, and never returns 0.
    static int32_t handles = 0;
    return ++handles == 0 ? ++handles : handles;
}

void ReleaseGauge()
{
    // Deletes only if the window still exists, since QPointer reads null once Qt has deleted it on
    // close.
    if (GaugeWindow* window = gauge())
        delete window;
    gauge() = nullptr;
}

bool GaugeShown()
{
    return gauge() != nullptr;
}

std::string GaugeText()
{
    const GaugeWindow* window = gauge();
    return window ? window->text() : std::string();
}

// The fractional part, in [0, 1) for finite input. Example: Frac(-1.25) is 0.75.
double Frac(double value)
{
    return value - std::floor(value);
}

float GetVersionNumber(int32_t)
{
    return 3.0f;
}

} // namespace TICLib02

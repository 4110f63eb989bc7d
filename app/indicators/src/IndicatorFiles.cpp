// The indicators' files through TQ-Main: a chart's own data folder for the
// end-of-day files and the program's subscription folder for the ".WRT"
// files. Every name is built from a checked code, so a code read from a
// chart or a scan list cannot reach outside its folder.

#include <indicators/IndicatorFiles.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/records.h>
#include <platform/text.h>

#include <algorithm>

namespace indicators {
namespace {

constexpr std::size_t KestrelRecordSize = 32;

class TqMainFiles final : public IndicatorFiles {
public:
    TqMainFiles(std::string dataFolder, std::string kestrelFolder)
        : m_dataFolder(std::move(dataFolder))
        , m_kestrelFolder(std::move(kestrelFolder))
    {
    }

    std::optional<EodFileSummary> header(std::string_view code) const override
    {
        const std::string name = eodFile(code);
        EodHeader header{};
        if (name.empty() || ReadEODHeaderRecord(name.c_str(), &header) == 0)
            return std::nullopt;
        return EodFileSummary{header.RecordCount, header.FirstDate, header.LastDate};
    }

    std::optional<PriceBar> lastRecord(std::string_view code, bool quiet) const override
    {
        const std::string name = eodFile(code);
        PriceBar bar{};
        if (name.empty() || ReadEODDataRecordByNumber(name.c_str(), -1, &bar, quiet ? -1 : 0) == 0)
            return std::nullopt;
        return bar;
    }

    std::vector<PriceBar> block(std::string_view code, int32_t start, int32_t count, int16_t mode) const override
    {
        const std::string name = eodFile(code);
        if (name.empty() || start < 1 || count < 1)
            return {};
        std::vector<PriceBar> bars(static_cast<std::size_t>(count));
        const int32_t read = ReadEODDataRecordByBlock(name.c_str(), start, count, mode, bars.data());
        bars.resize(static_cast<std::size_t>(std::clamp(read, 0, count)));
        return bars;
    }

    std::optional<PriceBar> recordByDate(std::string_view code, int32_t day) const override
    {
        const std::string name = eodFile(code);
        PriceBar bar{};
        if (name.empty())
            return std::nullopt;
        // The reader leaves the record alone when the day is outside the
        // file; its answer (the last close) is 0 exactly then or for a file
        // whose last close is 0, so the date tells the two apart.
        bar.Date = -1;
        ReadEODDataRecordByDate(name.c_str(), day, &bar);
        if (bar.Date == -1)
            return std::nullopt;
        return bar;
    }

    std::optional<std::vector<KestrelRecord>> kestrelRecords(std::string_view code) const override
    {
        const std::string checked = checkedFileCode(code);
        if (checked.empty())
            return std::nullopt;
        const std::string name = platform::paths::resolve(platform::paths::join(m_kestrelFolder, checked + ".WRT"));
        if (!platform::fileExists(name))
            return std::nullopt;
        const auto bytes = platform::readFile(name);
        if (!bytes)
            return std::nullopt;
        std::vector<KestrelRecord> records;
        records.reserve(bytes->size() / KestrelRecordSize);
        platform::ByteReader reader(*bytes);
        for (std::size_t r = 0; r < bytes->size() / KestrelRecordSize; ++r) {
            KestrelRecord record;
            record.Date = reader.f64();
            record.First = reader.f64();
            record.Unused = reader.f64();
            record.Second = reader.f64();
            records.push_back(record);
        }
        return records;
    }

private:
    std::string eodFile(std::string_view code) const
    {
        const std::string checked = checkedFileCode(code);
        return checked.empty() ? std::string() : platform::paths::join(m_dataFolder, checked + ".EOD");
    }

    std::string m_dataFolder;
    std::string m_kestrelFolder;
};

} // namespace

std::string checkedFileCode(std::string_view code)
{
    std::string trimmed = platform::text::trim(code);
    const bool leavesFolder = trimmed == "." || trimmed == ".."
                              || trimmed.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos;
    return leavesFolder ? std::string() : trimmed;
}

std::unique_ptr<IndicatorFiles> tqMainIndicatorFiles(std::string dataFolder, std::string kestrelFolder)
{
    return std::make_unique<TqMainFiles>(std::move(dataFolder), std::move(kestrelFolder));
}

} // namespace indicators

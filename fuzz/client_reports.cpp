// The client edition's files, each made of the input: the 10:00AM report
// "ASCII/Report10.AM", the SPI margin calculator's "Common/MarginAcc.dat"
// (read, calculated, written and read back as it was) and a daily market
// workbook of "THWorkbooks" (read, its gauge placed, its values saved).

#include "program_state.h"

#include <intraday/ClientReports.h>
#include <intraday/frmTHSPIMarginCal.h>
#include <intraday/frmTHWorkBook.h>

#include <platform/text.h>

#include <array>

TQ_FUZZ_TARGET(client_reports)
{
    tqfuzz::freshProgramState();
    const std::span<const uint8_t> file(data, size);

    const intraday::MorningReport report = intraday::ReadMorningReport(tqfuzz::writeScratch("ASCII/Report10.AM", file));
    tqfuzz::check(report.found && report.Direction >= -1 && report.Direction <= 1, "a report reads with its direction");
    if (!report.refusal.empty())
        tqfuzz::check(report.XJOEstimate == "0000.0" && report.SPIEstimate == "0000.0" && report.Direction == 1,
                      "a refused report shows the initial texts");

    const std::string margin = tqfuzz::writeScratch("Common/MarginAcc.dat", file);
    if (const auto fields = intraday::ReadMarginFile(margin)) {
        (void)intraday::DoMarginCalculations(*fields);
        tqfuzz::check(intraday::WriteMarginFile(margin, *fields), "the margin file is written");
        const auto again = intraday::ReadMarginFile(margin);
        tqfuzz::check(again.has_value(), "a written margin file reads");
        for (std::size_t i = 0; i < fields->size(); ++i)
            tqfuzz::check((*again)[i] == platform::text::trim((*fields)[i]), "a written margin file reads as it was");
    }

    const std::string workbook = tqfuzz::writeScratch("THWorkbooks/HW20260105.INI", file);
    const intraday::WorkbookPage page = intraday::ReadWorkbook(workbook);
    tqfuzz::check(page.Items >= 0 && page.Items <= intraday::kWorkbookItems, "a workbook holds twenty items at most");
    (void)intraday::SentimentGaugeX(platform::text::leadingNumber(page.SOSValue));
    if (page.Error.empty()) {
        std::array<std::string, intraday::kWorkbookItems> values;
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = page.Item[i].Value;
        (void)intraday::SaveWorkbook(workbook, values, page.Comments);
    }
    return 0;
}

// The library's version and its small helpers for numbers, texts, files,
// programs and windows.

#include "fileio.h"

#include <tqdates/dates.h>
#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/shell.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <sys/utsname.h>
#include <utility>
#include <vector>

namespace tqmain::Internal {

namespace {

// Caps the bars enumLines fills, whatever room the caller reports.
constexpr int kMaxLinePoints = 2000;

// Guards windowHost. centerWindow copies the table under the lock and calls through the copy
// outside it.
std::mutex windowHostLock;
TQWindowHost windowHost{};

} // namespace

int32_t truncateSingle(float value)
{
    // NaN gives 0; the clamp saturates infinities and large values to the int32 limits, so 3.9
    // gives 3 and -3.9 gives -3.
    if (std::isnan(value))
        return 0;
    double whole = std::trunc(static_cast<double>(value));
    return static_cast<int32_t>(std::clamp<double>(whole, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

float chop(float value, int decimals)
{
    // The value is formatted with seven decimals and the text is cut decimals digits after the
    // point, so digits are dropped, not rounded: 2.56789 with 2 keeps "2.56". A negative count
    // cuts into the whole part's text.
    auto text = platform::formatNumber(value, "0.0000000");
    auto point = text.find('.');
    if (point == std::string::npos)
        return static_cast<float>(platform::text::leadingNumber(text));
    auto keep = static_cast<long>(point) + 1 + decimals;
    keep = std::clamp<long>(keep, 0, static_cast<long>(text.size()));
    return static_cast<float>(platform::text::leadingNumber(text.substr(0, static_cast<std::size_t>(keep))));
}

std::string zTrim(std::string_view text)
{
    // Text up to the first NUL is returned as is; only text without a NUL is trimmed.
    auto nul = text.find('\0');
    if (nul != std::string_view::npos)
        return std::string(text.substr(0, nul));
    return platform::text::trim(text);
}

std::string proper(std::string_view text)
{
    std::string result(text);
    // Only ASCII a to z at the start or after a space is raised. The trim comes last, so a letter
    // after leading spaces is still raised.
    for (std::size_t i = 0; i < result.size(); ++i)
        if ((i == 0 || result[i - 1] == ' ') && result[i] >= 'a' && result[i] <= 'z')
            result[i] = static_cast<char>(result[i] - 'a' + 'A');
    return platform::text::trim(result);
}

// A zero base divides by 1 instead: from 0 to 5 gives 500.
double percentDiff(double from, double to) { return 100 * (to - from) / (from == 0 ? 1 : from); }

bool fileExists(std::string_view name)
{
    auto path = std::string(name);
    auto last = platform::paths::fileName(path);
    // A wildcard in the last name part makes any matching file in the parent folder count.
    if (last.find_first_of("*?") != std::string::npos)
        return !platform::paths::list(platform::paths::parent(path), last, platform::paths::ListKind::Files).empty();
    return platform::paths::isFile(existingName(path));
}

bool renameFile(std::string_view oldName, std::string_view newName)
{
    // The rename replaces the target in one step, so the old target is never
    // deleted for a move that then fails.
    auto from = existingName(oldName);
    if (!platform::paths::isFile(from) || newName.empty())
        return false;
    return platform::renameFile(from, existingName(newName));
}

std::string extractFileName(std::string& path)
{
    // Splits at the last slash or backslash: "C:\data\x.dat" gives "x.dat" and leaves "C:\data". A
    // separator at index 0 leaves the path whole, and without one the whole path is returned.
    auto last = path.find_last_of("\\/");
    if (last == std::string::npos)
        return path;
    std::string name = path.substr(last + 1);
    if (last > 0)
        path.resize(last);
    return name;
}

int16_t shellSync(const std::string& program, std::vector<std::string> arguments, int32_t timeLimitMs)
{
    // Returns 0 when nothing ran, -1 when the program finished within the limit, and 1 when it
    // started but had not finished.
    if (program.empty() || timeLimitMs <= 0)
        return 0;
    auto run = platform::runProgram(program, arguments, timeLimitMs);
    if (!run.started)
        return 0;
    return run.finished ? -1 : 1;
}

double kernelVersion()
{
    utsname name{};
    if (::uname(&name) != 0)
        return 0;
    // "6.1.0-18-amd64" is 6.1: major and minor, as the number they read.
    return platform::text::leadingNumber(name.release);
}

void centerWindow(void* window, void* parent)
{
    TQWindowHost host;
    {
        std::lock_guard lock(windowHostLock);
        host = windowHost;
    }
    if (!window || !host.windowRect || !host.moveWindow)
        return;
    TQWindowRect own{};
    // A window whose rectangle the host cannot give is left where it is.
    if (host.windowRect(window, &own) == 0)
        return;
    int32_t left = 0, top = 0;
    if (parent) {
        TQWindowRect outer{};
        if (host.windowRect(parent, &outer) == 0)
            return;
        // Centred on the parent: a parent at Left 100 with Width 800 and a window 200 wide gives
        // left 400.
        left = outer.Left + (outer.Width - own.Width) / 2;
        top = outer.Top + (outer.Height - own.Height) / 2;
    } else {
        if (!host.screenSize)
            return;
        int32_t screenWidth = 0, screenHeight = 0;
        host.screenSize(&screenWidth, &screenHeight);
        // The caption height is added to the window's height when centring on the screen.
        int32_t caption = host.captionHeight ? host.captionHeight() : 0;
        left = (screenWidth - own.Width) / 2;
        top = (screenHeight - (own.Height + caption)) / 2;
    }
    host.moveWindow(window, left, top);
}

void setWindowHost(const TQWindowHost* host)
{
    std::lock_guard lock(windowHostLock);
    windowHost = host ? *host : TQWindowHost{};
}

bool enumLines(const float* points, int pointCount, float* output, int outputCount)
{
    if (!points || !output || pointCount < 1 || outputCount < 1)
        return false;
    int room = std::min(outputCount, kMaxLinePoints);
    // Bars count from the first point's index, which is bar 1.
    float origin = points[0];
    std::vector<int> bars(static_cast<std::size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i) {
        // Points are x, y pairs, and each x becomes a bar relative to the first x: x values 10 and
        // 13 give bars 1 and 4.
        bars[i] = static_cast<int>(platform::roundHalfEven(points[2 * i] - origin)) + 1;
        // Bars must not decrease and must fit the room; otherwise nothing is reported as written,
        // though earlier output may already have been filled.
        if ((i > 0 && bars[i] < bars[i - 1]) || bars[i] > room)
            return false;
    }
    auto put = [&](int bar, float value) {
        output[2 * (bar - 1)] = static_cast<float>(bar);
        output[2 * (bar - 1) + 1] = value;
    };
    put(1, points[1]);
    for (int i = 1; i < pointCount; ++i) {
        float previous = points[2 * i - 1];
        float difference = points[2 * i + 1] - previous;
        // Never below 1, so two points on the same bar skip the fill and the later value
        // overwrites.
        int span = std::max(bars[i] - bars[i - 1], 1);
        // Bars between two points get evenly spaced values: from 2 at bar 1 to 8 at bar 4, bars 2
        // and 3 get 4 and 6.
        for (int j = 1; j < span; ++j)
            put(bars[i - 1] + j, previous + j * difference / span);
        put(bars[i], points[2 * i + 1]);
    }
    return true;
}

int32_t readBit(int32_t value, int32_t bit)
{
    // Only bits 0 to 31 can be read; any other gives -1 after the message.
    if (bit < 0 || bit >= 32) {
        platform::MsgBox("Error, Can not read a bit greater then 32", platform::MB_Critical, "");
        return -1;
    }
    return (static_cast<uint32_t>(value) >> bit) & 1u;
}

} // namespace tqmain::Internal

using namespace tqmain::Internal;

float TQMainVersion(void) { return 1.4f; }

void SwapInt(int16_t* a, int16_t* b)
{
    if (a && b)
        std::swap(*a, *b);
}

void SwapSng(float* a, float* b)
{
    if (a && b)
        std::swap(*a, *b);
}

void SwapLng(int32_t* a, int32_t* b)
{
    if (a && b)
        std::swap(*a, *b);
}

void SwapDbl(double* a, double* b)
{
    if (a && b)
        std::swap(*a, *b);
}

int32_t Truncate(float value) { return truncateSingle(value); }
float Chop(float value, int16_t decimals) { return chop(value, decimals); }

char* ZTrim(const char* text, int32_t length)
{
    if (!text || length <= 0)
        return tqdates::newText("");
    return tqdates::newText(zTrim(std::string_view(text, static_cast<std::size_t>(length))));
}

char* Proper(const char* text) { return tqdates::newText(proper(textOf(text))); }
double PercentDiff(double fromValue, double toValue) { return percentDiff(fromValue, toValue); }
int16_t FileExists(const char* fileName) { return fileExists(textOf(fileName)) ? 1 : 0; }

int16_t RenameFile(const char* oldName, const char* newName)
{
    return renameFile(textOf(oldName), textOf(newName)) ? -1 : 0;
}

char* ExtractFileName(char* path)
{
    if (!path)
        return tqdates::newText("");
    std::string folder = path;
    auto name = extractFileName(folder);
    path[folder.size()] = '\0'; // the folder is a prefix of the path, so this only shortens it
    return tqdates::newText(name);
}

int16_t ShellSync(const char* program, const char* const* arguments, int32_t argumentCount, int32_t timeLimitMs)
{
    // Null entries in the argument list become empty arguments through textOf.
    if (!program || argumentCount < 0 || (argumentCount > 0 && !arguments))
        return 0;
    std::vector<std::string> list;
    for (int32_t i = 0; i < argumentCount; ++i)
        list.emplace_back(textOf(arguments[i]));
    return shellSync(program, std::move(list), timeLimitMs);
}

double GetWindowsVersion(void) { return kernelVersion(); }
void TQSetWindowHost(const TQWindowHost* host) { setWindowHost(host); }
void CenterWindow(void* window, void* parent) { centerWindow(window, parent); }

int32_t EnumLines(const float* points, int16_t pointCount, float* output, int16_t outputCount)
{
    return enumLines(points, pointCount, output, outputCount) ? -1 : 0;
}

// A null bit pointer is read as 32, which takes the error path.
int32_t ReadBit(int32_t value, const int32_t* bit) { return readBit(value, bit ? *bit : 32); }

char* GetDriveLetters(void)
{
    // Every drive letter of a stored path lands in the one file system the
    // install folder lives on.
    return tqdates::newText("C:\\ Fixed");
}

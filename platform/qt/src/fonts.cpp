/*
 * Maps Windows and generic face names onto the four Liberation families and registers the
 * Liberation font files with the application. One table, kAliases, serves both fontFamily, which
 * resolves a name when asked, and installFonts, which turns each entry into a QFont substitution.
 * installFonts also scans fontFolders for Liberation*.ttf files and sets applicationFont as the
 * application's font, so it runs only once a QApplication exists.
 */
#include <platform/qt/fonts.h>

#include <platform/qt/qtplatform.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>

#include <array>

namespace platform::qt {

namespace {

const QString kSans = QStringLiteral("Liberation Sans");
const QString kSerif = QStringLiteral("Liberation Serif");
const QString kMono = QStringLiteral("Liberation Mono");
const QString kNarrow = QStringLiteral("Liberation Sans Narrow");

// family points at one of the four family constants above, so every alias shares those strings.
struct FaceAlias {
    const char* face;
    const QString* family;
};

// The faces the windows, charts and stored settings name, and the generic
// names a font configuration answers with a face of its own choosing.
const std::array<FaceAlias, 30> kAliases = {{
    {"MS Sans Serif", &kSans},   {"Microsoft Sans Serif", &kSans}, {"MS Shell Dlg", &kSans},
    {"MS Shell Dlg 2", &kSans},  {"Arial", &kSans},                {"Helvetica", &kSans},
    {"Tahoma", &kSans},          {"Verdana", &kSans},              {"Segoe UI", &kSans},
    {"Small Fonts", &kSans},     {"System", &kSans},               {"Arial Black", &kSans},
    {"Sans Serif", &kSans},      {"Sans", &kSans},                 {"sans-serif", &kSans},
    {"MS Serif", &kSerif},       {"Times New Roman", &kSerif},     {"Times", &kSerif},
    {"Georgia", &kSerif},        {"Book Antiqua", &kSerif},        {"Serif", &kSerif},
    {"Courier New", &kMono},     {"Courier", &kMono},              {"Lucida Console", &kMono},
    {"Fixedsys", &kMono},        {"Terminal", &kMono},             {"Consolas", &kMono},
    {"Monospace", &kMono},       {"monospace", &kMono},            {"Arial Narrow", &kNarrow},
}};

// Where fonts-liberation (and, on other systems, their own packages) put
// the files, then the user's and the system's font folders.
QStringList fontFolders()
{
    // The package folders come first, then each standard font location and its truetype/liberation
    // subfolder; installFonts keeps the first file of each name, so earlier folders win.
    QStringList folders = {QStringLiteral("/usr/share/fonts/truetype/liberation"),
                           QStringLiteral("/usr/share/fonts/liberation"),
                           QStringLiteral("/usr/share/fonts/liberation-sans"),
                           QStringLiteral("/usr/share/fonts/liberation-serif"),
                           QStringLiteral("/usr/share/fonts/liberation-mono")};
    for (const QString& base : QStandardPaths::standardLocations(QStandardPaths::FontsLocation))
        folders << base << QDir(base).filePath(QStringLiteral("truetype/liberation"));
    return folders;
}

} // namespace

QString fontFamily(std::string_view face)
{
    // Trimmed and compared whatever its case, so " arial " and "ARIAL" both give Liberation Sans.
    const QString name = toQString(face).trimmed();
    // Family names are checked before the aliases, so a Liberation name maps to itself:
    // "liberation mono" returns "Liberation Mono".
    for (const QString* family : {&kSans, &kSerif, &kMono, &kNarrow})
        if (name.compare(*family, Qt::CaseInsensitive) == 0)
            return *family;
    for (const FaceAlias& alias : kAliases)
        if (name.compare(QLatin1String(alias.face), Qt::CaseInsensitive) == 0)
            return *alias.family;
    // An unknown or empty name falls back to Liberation Sans.
    return kSans;
}

QFont applicationFont()
{
    QFont font(kSans, 9);
    // The hint steers Qt's fallback toward a sans-serif face when Liberation Sans is not
    // available.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

bool installFonts()
{
    int registered = 0;
    QStringList seen;
    for (const QString& folder : fontFolders()) {
        const QDir dir(folder);
        // Sorted by name, so the same folder contents always register in the same order.
        for (const QString& file : dir.entryList({QStringLiteral("Liberation*.ttf")}, QDir::Files, QDir::Name)) {
            // One registration a file name: the same face found in a second
            // folder adds nothing.
            if (seen.contains(file))
                continue;
            seen << file;
            // addApplicationFont answers a negative id when a file cannot be loaded; only files
            // that load are counted.
            if (QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0)
                ++registered;
        }
    }
    // Substitutions are set whether or not any file registered.
    for (const FaceAlias& alias : kAliases)
        QFont::insertSubstitution(QLatin1String(alias.face), *alias.family);
    QApplication::setFont(applicationFont());
    // True when at least one Liberation file was loaded.
    return registered > 0;
}

} // namespace platform::qt

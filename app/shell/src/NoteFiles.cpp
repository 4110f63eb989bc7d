// The note pad's file reading and writing stand apart from its window, so
// its fuzz target builds without the main window.

#include <shell/frmNotePad.h>

#include <platform/files.h>
#include <platform/qt/qtplatform.h>

namespace NotePadFunctions {

std::optional<QString> ReadNoteFile(const std::string& path)
{
    const auto bytes = platform::readFile(path);
    if (!bytes)
        return std::nullopt;
    QString text = platform::qt::fromCp1252(
        QByteArrayView(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

std::string SaveNoteFile(const std::string& path, const QString& text)
{
    QString windowsText = text;
    windowsText.replace('\n', "\r\n");
    windowsText += "\r\n";
    const QByteArray bytes = platform::qt::toCp1252(windowsText);
    platform::AtomicFile file(path);
    if (!file.ok() || !file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) ||
        !file.commit())
        return "Path/File access error";
    return {};
}

} // namespace NotePadFunctions

#pragma once
// Pictures of what a window test shows, kept for a look by eye in the
// folder TQT_SHOT_DIR names, and nowhere when it names none. For window
// tests only (the test programs that link Qt).

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace tqtest {

// The folder pictures are kept in; empty when TQT_SHOT_DIR is not set.
inline QString shotFolder()
{
    const char* folder = std::getenv("TQT_SHOT_DIR");
    return folder ? QString::fromLocal8Bit(folder) : QString();
}

// Whether pictures are kept: for a test that does more than grab a window
// to make its picture.
inline bool keepingShots()
{
    return !shotFolder().isEmpty();
}

// Keeps picture in the folder as name, a file name with its extension
// ("quick-view.png").
inline void keepShot(const QImage& picture, const std::string& name)
{
    if (keepingShots())
        picture.save(shotFolder() + QLatin1Char('/') + QString::fromStdString(name));
}

inline void keepShot(const QPixmap& picture, const std::string& name)
{
    if (keepingShots())
        picture.save(shotFolder() + QLatin1Char('/') + QString::fromStdString(name));
}

// Keeps a picture of widget as it is drawn now.
inline void keepShot(QWidget& widget, const std::string& name)
{
    if (keepingShots())
        keepShot(widget.grab(), name);
}

// Keeps a copy of a file the test made (a printout) in the folder as name.
inline void keepShotFile(const std::string& path, const std::string& name)
{
    if (!keepingShots())
        return;
    const QString kept = shotFolder() + QLatin1Char('/') + QString::fromStdString(name);
    QFile::remove(kept); // the copy of an earlier run
    QFile::copy(QString::fromStdString(path), kept);
}

} // namespace tqtest

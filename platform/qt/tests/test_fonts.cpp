// The program's one set of faces: every face name the windows use stands
// for a Liberation family, whatever the machine's font configuration
// prefers.

#include <platform/qt/fonts.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(Fonts, EveryFaceNameStandsForItsLiberationFamily)
{
    struct Row {
        const char* face;
        const char* family;
        bool named; // a face the windows name, so Qt itself draws it in the family
    };
    const Row rows[] = {
        {"MS Sans Serif", "Liberation Sans", true},     {"MS SANS SERIF", "Liberation Sans", true},
        {"Arial", "Liberation Sans", true},             {"Tahoma", "Liberation Sans", true},
        {"Sans Serif", "Liberation Sans", true},        {"MS Serif", "Liberation Serif", true},
        {"Times New Roman", "Liberation Serif", true},  {"Courier New", "Liberation Mono", true},
        {"Courier", "Liberation Mono", true},           {"Arial Narrow", "Liberation Sans Narrow", true},
        {"Liberation Mono", "Liberation Mono", true},   {" arial ", "Liberation Sans", false},
        {"Wingdings", "Liberation Sans", false},        {"", "Liberation Sans", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(platform::qt::fontFamily(row.face).toStdString(), row.family) << row.face;
        // The test main installed the fonts, as the programs do: the face
        // drawn is the family named, not the machine's choice.
        if (row.named) {
            EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(row.face))).family().toStdString(), row.family) << row.face;
        }
    }
}

TEST(Fonts, TheApplicationWritesInLiberationSansAndMeasuresAlike)
{
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QApplication::font().pointSize(), 9);
    const QImage device(1, 1, QImage::Format_RGB32);
    const QString text = QStringLiteral("Time Scale - Daily");
    const QFont liberation(QStringLiteral("Liberation Sans"), 8);
    const int width = QFontMetrics(liberation, &device).horizontalAdvance(text);
    EXPECT_GT(width, 0);
    for (const char* face : {"Arial", "MS Sans Serif"})
        EXPECT_EQ(QFontMetrics(QFont(QString::fromUtf8(face), 8), &device).horizontalAdvance(text), width) << face;
}

} // namespace

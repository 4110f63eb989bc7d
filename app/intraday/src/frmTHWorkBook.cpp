/*
 * Reads and writes the workbook INI files kept in a folder under the program folder, and shows one
 * of them in a tool window. ReadWorkbook turns the General, Title, Direction and Values sections
 * into a WorkbookPage. SaveWorkbook writes back only the Values and the Comments, so titles and
 * directions come from the file alone. The window lists the *.ini files, opens the last one in
 * sorted order when it is built, and re-opens the current file after each save so the page matches
 * what was stored. The gauge widget holds a reference to the window's gaugeX, so btnOpen_Click
 * sets gaugeX and then calls update.
 */
#include <intraday/frmTHWorkBook.h>

#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace intraday {

namespace {

// The same key is used in the Title, Direction and Values sections, so an item's three parts line
// up; for example, 3 gives "Box3".
std::string boxKey(int n)
{
    return "Box" + std::to_string(n);
}

// Line breaks of the comments are kept as "\n" in the one-line INI value,
// a backslash as "\\".
std::string escapeComments(const std::string& text)
{
    std::string out;
    // A CR directly before an LF is skipped, so a CRLF pair becomes one "\n", and a lone CR also
    // becomes "\n". A backslash is doubled so that unescapeComments can tell a typed backslash-n
    // from a line break.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        else if (c == '\n' || c == '\r')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string unescapeComments(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Pairs are consumed left to right, and only backslash-n and a doubled backslash are
        // decoded. For example, a doubled backslash followed by n yields one backslash and a plain
        // n. Any other backslash, including one that ends the text, is copied unchanged.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

WorkbookPage ReadWorkbook(const std::string& path)
{
    WorkbookPage page;
    const platform::ini::Reader ini(path);
    // readString is given a 1024-character limit, and the value is cut at its first NUL. When
    // there is no NUL, find returns npos and substr keeps the whole value.
    auto read = [&](const char* section, const std::string& key, const char* byDefault) {
        std::string value = ini.readString(section, key, byDefault, 1024);
        return value.substr(0, value.find('\0'));
    };
    page.Date = read("General", "Date", "");
    page.Time = read("General", "Time", "");
    page.SOSValue = read("General", "SOS Value", "0");
    // Any leading number other than zero, such as 1 or -1, marks the SOS trigger as active.
    page.SOSActive = platform::text::leadingNumber(read("General", "SOS Direction", "0")) != 0;
    // With no NumBoxes key the count is 19. The count is rounded, so "10.6" gives 11 items.
    const double boxes = std::round(platform::text::leadingNumber(read("General", "NumBoxes", "19")));
    page.Comments = unescapeComments(read("General", "Comments", ""));
    // A count outside the int16 range returns with Error set before any item is read. The header
    // fields already read are kept.
    if (boxes > std::numeric_limits<int16_t>::max() || boxes < std::numeric_limits<int16_t>::min()) {
        page.Error = "Overflow";
        return page;
    }
    // A negative count gives no items, and a count above kWorkbookItems is cut down to it.
    page.Items = std::clamp(static_cast<int>(boxes), 0, kWorkbookItems);
    for (int n = 1; n <= page.Items; ++n) {
        // Item numbers are 1-based in the INI keys and in the window's arrays, and 0-based in
        // page.Item.
        WorkbookItem& item = page.Item[static_cast<std::size_t>(n - 1)];
        item.Title = read("Title", boxKey(n), "Not Used");
        // A missing Direction key gives 2.
        const double d = std::round(platform::text::leadingNumber(read("Direction", boxKey(n), "2")));
        // Items is cut back to the items read in full, so a caller shows only complete items; for
        // example, an overflowing Box5 leaves Items at 4.
        if (d > std::numeric_limits<int32_t>::max() || d < std::numeric_limits<int32_t>::min()) {
            page.Items = n - 1;
            page.Error = "Overflow";
            return page;
        }
        item.Direction = static_cast<int32_t>(d);
        item.Value = read("Values", boxKey(n), "0");
    }
    return page;
}

// Every one of the kWorkbookItems values is written, whatever the file's item count. The &= does
// not short-circuit, so every write is tried, and the result is false if any write failed.
bool SaveWorkbook(const std::string& path, const std::array<std::string, kWorkbookItems>& values,
                  const std::string& comments)
{
    bool written = true;
    for (int n = 1; n <= kWorkbookItems; ++n) {
        // A value is one line: a line break in it would start a key of its own.
        std::string value = platform::text::trim(values[static_cast<std::size_t>(n - 1)]);
        for (char& c : value)
            if (c == '\r' || c == '\n')
                c = ' ';
        written &= platform::ini::writeString(path, "Values", boxKey(n), value);
    }
    written &= platform::ini::writeString(path, "General", "Comments", escapeComments(comments));
    return written;
}

// Maps a sentiment value to an x position on the 372-pixel gauge. Zero sits at 162, positive
// values move 7.7 px per unit up to 368, and negative values move 3.3 px per unit down to 4. For
// example, 7 gives 162+54=216, 21 gives 162+162=324 and -28 gives 162-92=70, which are the gauge's
// +7, +21 and -28 marks. A NaN fails both tests and gives 162.
int SentimentGaugeX(double v)
{
    if (v > 0)
        return static_cast<int>(std::min<int64_t>(162 + platform::roundHalfEven(7.7 * v), 368));
    if (v < 0)
        return static_cast<int>(std::max<int64_t>(162 + platform::roundHalfEven(3.3 * v), 4));
    return 162;
}

std::string WorkbookFolder()
{
    return platform::paths::join(programState().ProgramFolder, "THWorkbooks");
}

} // namespace intraday

namespace {

// Holds the one program-wide window slot. QPointer turns null once the window object is destroyed.
QPointer<frmTHWorkBook>& workbookInstance()
{
    static QPointer<frmTHWorkBook> window;
    return window;
}

// Direction 0 draws a blue up arrow, 1 a red down arrow and 2 a green right arrow. The direction
// also indexes the colour table, so it must be 0 to 2, which btnOpen_Click checks before calling.
QPixmap arrowPicture(int direction)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 160, 0)};
    p.setBrush(colours[direction]);
    QPolygonF shape;
    if (direction == 0)
        shape << QPointF(8, 1) << QPointF(15, 9) << QPointF(1, 9);
    else if (direction == 1)
        shape << QPointF(8, 15) << QPointF(15, 7) << QPointF(1, 7);
    else
        shape << QPointF(15, 8) << QPointF(7, 1) << QPointF(7, 15);
    p.drawPolygon(shape);
    // The shaft is drawn below the head for up, above it for down, and to the left of it for
    // right.
    if (direction != 2)
        p.drawRect(QRectF(6, direction == 0 ? 9 : 1, 4, 6));
    else
        p.drawRect(QRectF(1, 6, 6, 4));
    return picture;
}

// Draws a red disc when the SOS trigger is active and a grey one when it is not.
QPixmap sosPicture(bool active)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(active ? QColor(220, 0, 0) : QColor(160, 160, 160));
    p.setPen(Qt::black);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    return picture;
}

// The sentiment scale with its needle.
class SentimentGauge : public QWidget {
public:
    // The needle is held by reference to the window's gaugeX, so each paint reads the current
    // value. The fixed 372-pixel width matches the zone ends and the range of SentimentGaugeX.
    SentimentGauge(QWidget* parent, const std::optional<int>& needle) : QWidget(parent), m_needle(needle)
    {
        setFixedSize(372, 36);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The zone edges at 70, 162, 216 and 324 are where SentimentGaugeX puts -28, 0, +7 and
        // +21.
        const struct {
            int from, to;
            QColor colour;
            const char* word;
        } zones[] = {{0, 70, QColor(200, 40, 40), "Extremely Bearish"},
                     {70, 162, QColor(240, 140, 120), "Bearish"},
                     {162, 216, QColor(250, 230, 130), "Expect Change"},
                     {216, 324, QColor(170, 220, 150), "Standard"},
                     {324, 372, QColor(60, 170, 60), "Bullish"}};
        QFont font = p.font();
        font.setPointSizeF(6.5);
        p.setFont(font);
        for (const auto& zone : zones) {
            p.fillRect(QRect(zone.from, 0, zone.to - zone.from, 24), zone.colour);
            p.setPen(Qt::black);
            p.drawText(QRect(zone.from, 0, zone.to - zone.from, 24), Qt::AlignCenter | Qt::TextWordWrap, zone.word);
        }
        const std::pair<int, const char*> marks[] = {{70, "-28"}, {162, "0"}, {216, "+7"}, {324, "+21"}};
        for (const auto& [x, text] : marks) {
            p.drawLine(x, 20, x, 26);
            p.drawText(QRect(x - 15, 24, 30, 12), Qt::AlignCenter, text);
        }
        // With no value there is no needle; otherwise a 3-pixel bar is centred on the x position.
        if (m_needle)
            p.fillRect(QRect(*m_needle - 1, 3, 3, 30), QColor(0, 0, 255));
    }

private:
    const std::optional<int>& m_needle;
};

} // namespace

// Builds a header strip with the file list, date and gauge, then two pages of ten items each (1 to
// 10 with the SOS row, then 11 to 20), the save button and a comments box. The header labels keep
// their built-in texts until a file is opened.
frmTHWorkBook::frmTHWorkBook(QWidget* parent) : ClientToolWindow(parent)
{
    setObjectName("frmTHWorkBook");
    setWindowTitle("Ravidiz Aziroruv Workbook");
    auto* layout = new QGridLayout(this);

    auto* top = new QWidget(this);
    top->setAutoFillBackground(true);
    QPalette palette = top->palette();
    palette.setColor(QPalette::Window, QColor(201, 224, 227));
    top->setPalette(palette);
    auto* topGrid = new QGridLayout(top);
    File1 = new QListWidget(top);
    File1->setObjectName("File1");
    File1->setFixedSize(150, 70);
    topGrid->addWidget(File1, 0, 0, 3, 1);
    btnOpen = new QPushButton(">", top);
    btnOpen->setFixedWidth(28);
    btnOpen->setToolTip("Open the selected workbook");
    topGrid->addWidget(btnOpen, 0, 1);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel("Report Date :", top));
    labDate[0] = new QLabel("13-Nov-2008", top);
    dateRow->addWidget(labDate[0]);
    dateRow->addWidget(new QLabel("@", top));
    labDate[1] = new QLabel("12:20pm", top);
    dateRow->addWidget(labDate[1]);
    dateRow->addStretch();
    topGrid->addLayout(dateRow, 0, 2);
    topGrid->addWidget(new QLabel("Market Sentiment", top), 1, 2);
    // Passes gaugeX by reference, so the gauge must be built from the member and not from a copy.
    picMarketSent = new SentimentGauge(top, gaugeX);
    picMarketSent->setObjectName("picMarketSent");
    topGrid->addWidget(picMarketSent, 2, 2);
    btnOK = new QPushButton("&Exit", top);
    topGrid->addWidget(btnOK, 0, 3);
    layout->addWidget(top, 0, 0, 1, 2);

    // Fills labBox, Text1 and imgBox at the item numbers first to last. Text1[0] and Image1_0
    // exist only on the page built with sos set.
    auto page = [this](int first, int last, const char* caption, bool sos) {
        auto* frame = new QWidget(this);
        auto* grid = new QGridLayout(frame);
        grid->setVerticalSpacing(2);
        grid->addWidget(new QLabel("Item", frame), 0, 0);
        grid->addWidget(new QLabel("Value", frame), 0, 1);
        grid->addWidget(new QLabel("Up/Dn", frame), 0, 2);
        int row = 1;
        if (sos) {
            grid->addWidget(new QLabel("SOS Trigger", frame), row, 0);
            Text1[0] = new QLineEdit("0", frame);
            Text1[0]->setFixedWidth(70);
            grid->addWidget(Text1[0], row, 1);
            Image1_0 = new QLabel(frame);
            Image1_0->setPixmap(sosPicture(false));
            grid->addWidget(Image1_0, row++, 2);
        }
        for (int n = first; n <= last; ++n) {
            labBox[static_cast<std::size_t>(n)] = new QLabel(frame);
            labBox[static_cast<std::size_t>(n)]->setMinimumWidth(130);
            Text1[static_cast<std::size_t>(n)] = new QLineEdit(frame);
            Text1[static_cast<std::size_t>(n)]->setFixedWidth(70);
            Text1[static_cast<std::size_t>(n)]->setAlignment(Qt::AlignRight);
            imgBox[static_cast<std::size_t>(n)] = new QLabel(frame);
            imgBox[static_cast<std::size_t>(n)]->setFixedSize(16, 16);
            grid->addWidget(labBox[static_cast<std::size_t>(n)], row, 0);
            grid->addWidget(Text1[static_cast<std::size_t>(n)], row, 1);
            grid->addWidget(imgBox[static_cast<std::size_t>(n)], row++, 2);
        }
        // The page without the SOS row skips one row so that both captions land on row 12: page 1
        // uses header 0, SOS 1 and items 2 to 11, while page 2 uses items 1 to 10 and then skips
        // 11.
        if (!sos)
            ++row;
        grid->addWidget(new QLabel(caption, frame), row, 0, 1, 3);
        grid->setRowStretch(row + 1, 1);
        return frame;
    };
    layout->addWidget(page(1, 10, "Page 1 of 2", true), 1, 0);
    layout->addWidget(page(11, 20, "Page 2 of 2", false), 1, 1);
    btnSaveReport = new QPushButton("&Save Changes", this);
    layout->addWidget(btnSaveReport, 2, 1, Qt::AlignRight);
    layout->addWidget(new QLabel("Comments:", this), 3, 0);
    txtComments = new QPlainTextEdit(this);
    txtComments->setFixedHeight(70);
    layout->addWidget(txtComments, 4, 0, 1, 2);

    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpen_Click(); });
    // Double-clicking a file name opens it, just as the button does.
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { btnOpen_Click(); });
    connect(btnSaveReport, &QPushButton::clicked, this, [this] { btnSaveReport_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { close(); });

    const std::string folder = intraday::WorkbookFolder();
    // The folder is created first so that listing it works even when it does not yet exist.
    platform::paths::createFolders(platform::paths::resolve(folder));
    for (const std::string& name : platform::paths::list(platform::paths::resolve(folder), "*.ini"))
        File1->addItem(QString::fromStdString(name));
    // The file opened at start-up is the last name in this ascending order.
    File1->sortItems();
    // OpenLatestFile makes btnOpen_Click select the last row, and it is cleared again so later
    // clicks open the user's own choice.
    if (File1->count() > 0) {
        OpenLatestFile = true;
        btnOpen_Click();
        OpenLatestFile = false;
        btnSaveReport->setVisible(true);
    } else {
        // With no files, every item row is emptied, CurrentWorkbook is cleared, and both open and
        // save are disabled.
        for (int n = 1; n <= intraday::kWorkbookItems; ++n) {
            labBox[static_cast<std::size_t>(n)]->clear();
            Text1[static_cast<std::size_t>(n)]->clear();
        }
        CurrentWorkbook.clear();
        btnSaveReport->setEnabled(false);
        btnOpen->setEnabled(false);
    }
    adjustSize();
    move(100, 100);
}

// Returns -1 when no arrow is shown. The index is the 1-based item number used by Text1.
int frmTHWorkBook::arrowOf(int item) const
{
    return m_arrows[static_cast<std::size_t>(item)];
}

// Loads the selected file into the window: header, SOS state, comments, then each item's title,
// arrow and value. After that it sets the gauge from item 1 and blanks the rows past the file's
// item count.
void frmTHWorkBook::btnOpen_Click()
{
    if (OpenLatestFile)
        File1->setCurrentRow(File1->count() - 1);
    const QListWidgetItem* chosen = File1->currentItem();
    // With nothing selected, nothing on the window changes.
    if (!chosen)
        return;
    CurrentWorkbook = platform::paths::join(intraday::WorkbookFolder(), chosen->text().toStdString());
    const intraday::WorkbookPage page = intraday::ReadWorkbook(platform::paths::resolve(CurrentWorkbook));
    labDate[0]->setText(QString::fromStdString(page.Date));
    labDate[1]->setText(QString::fromStdString(page.Time));
    Text1[0]->setText(QString::fromStdString(page.SOSValue));
    sosActive = page.SOSActive;
    Image1_0->setPixmap(sosPicture(sosActive));
    txtComments->setPlainText(QString::fromStdString(page.Comments));
    for (int n = 1; n <= page.Items; ++n) {
        const intraday::WorkbookItem& item = page.Item[static_cast<std::size_t>(n - 1)];
        const auto i = static_cast<std::size_t>(n);
        labBox[i]->setText(QString::fromStdString(item.Title));
        // A refused value is named by its item's title.
        Text1[i]->setAccessibleName(QString::fromStdString(item.Title));
        // A direction outside 0 to 2 is stored as -1 and shows no arrow.
        m_arrows[i] = item.Direction >= 0 && item.Direction <= 2 ? item.Direction : -1;
        if (m_arrows[i] >= 0)
            imgBox[i]->setPixmap(arrowPicture(m_arrows[i]));
        else
            imgBox[i]->clear();
        Text1[i]->setText(QString::fromStdString(item.Value));
        Text1[i]->setVisible(true);
    }
    // On a read error the message is shown and the method returns, so the gauge and the rows after
    // the last item read are not updated.
    if (!page.Error.empty()) {
        platform::MsgBox("Error " + page.Error + " opening file.", platform::MB_Critical, "File Error");
        return;
    }
    // A stored "7,5" is no 7: the gauge shows no needle for a value that is
    // no number.
    if (const std::optional<double> sentiment = MiscFunctions::BoxNumber(Text1[1]))
        gaugeX = intraday::SentimentGaugeX(*sentiment);
    else
        gaugeX.reset();
    picMarketSent->update();
    // Rows past the file's item count are cleared and hidden, so a shorter file leaves no values
    // behind from the one opened before.
    for (int n = page.Items + 1; n <= intraday::kWorkbookItems; ++n) {
        const auto i = static_cast<std::size_t>(n);
        labBox[i]->clear();
        Text1[i]->clear();
        Text1[i]->setVisible(false);
        imgBox[i]->clear();
        m_arrows[i] = -1;
    }
}

// Collects the text of all 20 value boxes, including the hidden ones, which btnOpen_Click left
// empty. The result of SaveWorkbook is not checked. After the beep the file is read again, so the
// boxes show the stored form, which is trimmed and has line breaks turned into spaces.
void frmTHWorkBook::btnSaveReport_Click()
{
    // The sentiment gauge is worked out from the first item's value: a text
    // that is no number is not saved for it.
    if (MiscFunctions::RefuseNonNumber({Text1[1]}))
        return;
    std::array<std::string, intraday::kWorkbookItems> values;
    for (int n = 1; n <= intraday::kWorkbookItems; ++n)
        values[static_cast<std::size_t>(n - 1)] = Text1[static_cast<std::size_t>(n)]->text().toStdString();
    intraday::SaveWorkbook(platform::paths::resolve(CurrentWorkbook), values, txtComments->toPlainText().toStdString());
    platform::Beep();
    btnOpen_Click();
}

// Returns null when no workbook window exists.
frmTHWorkBook* frmTHWorkBook::openWindow()
{
    return workbookInstance();
}

frmTHWorkBook* frmTHWorkBook::Show(QWidget* parent, std::function<void(bool)> opened)
{
    // Passes the shared slot and the caller's opened callback on to showOne.
    return showOne(workbookInstance(), parent, std::move(opened));
}

#pragma once
// "Ravidiz Aziroruv Workbook": the client edition's daily market workbook.
// The workbook files are INI files in "THWorkbooks" that arrive from the
// data manager's import; the window shows one, its twenty market items and
// the market-sentiment gauge, and saves the item values and the comments
// back into it.

#include <intraday/ClientToolWindow.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace intraday {

inline constexpr int kWorkbookItems = 20;

struct WorkbookItem {
    std::string Title;
    int32_t Direction = 2; // 0 up, 1 down, 2 unchanged; any other value no arrow
    std::string Value;
};

struct WorkbookPage {
    std::string Date;
    std::string Time;
    std::string SOSValue;
    bool SOSActive = false;
    int Items = 0; // items in use, 0 to 20
    std::string Comments;
    std::array<WorkbookItem, kWorkbookItems> Item; // items 1 to 20 at 0 to 19
    std::string Error; // why the reading stopped; empty when it did not
};

WorkbookPage ReadWorkbook(const std::string& path);
// Writes the twenty values (trimmed) and the comments; false when the file
// could not be written.
bool SaveWorkbook(const std::string& path, const std::array<std::string, kWorkbookItems>& values,
                  const std::string& comments);
// The gauge's needle for the sentiment value v, in the scale picture's
// pixels.
int SentimentGaugeX(double v);
std::string WorkbookFolder();

} // namespace intraday

class frmTHWorkBook : public ClientToolWindow {
public:
    explicit frmTHWorkBook(QWidget* parent = nullptr);

    static frmTHWorkBook* Show(QWidget* parent, std::function<void(bool)> opened = {});
    static frmTHWorkBook* openWindow();

    QListWidget* File1 = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnOK = nullptr;
    std::array<QLabel*, 2> labDate{};
    QWidget* picMarketSent = nullptr;
    QLabel* Image1_0 = nullptr;
    std::array<QLabel*, intraday::kWorkbookItems + 1> labBox{};
    std::array<QLineEdit*, intraday::kWorkbookItems + 1> Text1{};
    std::array<QLabel*, intraday::kWorkbookItems + 1> imgBox{};
    QPushButton* btnSaveReport = nullptr;
    QPlainTextEdit* txtComments = nullptr;

    void btnOpen_Click();
    void btnSaveReport_Click();

    std::string CurrentWorkbook;
    bool OpenLatestFile = false;
    // Where the needle stands; nowhere while item 1's value is no number.
    std::optional<int> gaugeX = 162;
    int arrowOf(int item) const; // the arrow item n shows: 0 up, 1 down, 2 unchanged, -1 none
    bool sosActive = false;

private:
    std::array<int, intraday::kWorkbookItems + 1> m_arrows{};
};

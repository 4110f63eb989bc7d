#pragma once
// The code search: every company of the fundamentals database with its code,
// found by typing the start of its name; OK writes the chosen code into the
// instrument box the window was opened for.

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace CodeSearch {

// "name (code)" of a company, both trimmed.
std::string EntryText(const std::string& companyName, const std::string& symbol);
// The code of an entry: the text inside the parentheses that close it.
std::string CodeOfEntry(const std::string& entry);

// The entries of every company of tblFundamental that has both a name and
// a code, by name; opens the fundamentals database first when it is not
// open. Nothing when the database or its query fails or gives no row.
std::optional<std::vector<std::string>> CompanyEntries();

} // namespace CodeSearch

class frmSearchCode : public QDialog {
public:
    // instrumentBox receives the code on OK (the open-file window's
    // txtSelectedInstrument).
    explicit frmSearchCode(QLineEdit* instrumentBox, QWidget* parent = nullptr);

    // Fills the list again; shows the loading message when it cannot.
    void FillTheList();

    // Event handlers.
    void txtFileName_Change();
    void btnReturn_Click();
    void btnCancel_Click();

    QLabel* labTitle = nullptr;
    QLineEdit* txtFileName = nullptr;
    QListWidget* lstTickerNames = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* m_instrumentBox;
};

/*
 * Lets the user find an instrument code by company name. The fundamental records that have both a
 * name and a symbol are loaded into a list as "name (symbol)" entries. Typing moves the selection
 * to the first entry that starts with the text. OK parses the symbol back out of the chosen entry
 * and writes it into the line edit given to the constructor, so EntryText and CodeOfEntry must
 * stay inverses. The list is filled once, during construction, and each time the window is
 * reactivated the search box is cleared.
 */
#include <chartdialogs/frmSearchCode.h>

#include "WindowHelpers.h"

#include <chartdialogs/DialogMessage.h>

#include <common/DataBaseDef.h>
#include <common/MiscFunctions.h>

#include <platform/msgbox.h>
#include <platform/text.h>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace CodeSearch {

// Builds the list text, for example " Foo " and "FOO " give "Foo (FOO)"; CodeOfEntry relies on the
// symbol sitting in the last parentheses.
std::string EntryText(const std::string& companyName, const std::string& symbol)
{
    return platform::text::trim(companyName) + " (" + platform::text::trim(symbol) + ")";
}

std::string CodeOfEntry(const std::string& entry)
{
    const std::string text = platform::text::trimRight(entry);
    // rfind takes the last '(' so a name with its own parentheses still works: "X (Y) Ltd (XY)"
    // gives "XY".
    const auto open = text.rfind('(');
    // With no '(' or no closing ')' at the end, the code is empty; an empty text also has no '('
    // and stops at the first test.
    if (open == std::string::npos || text.empty() || text.back() != ')')
        return {};
    // For "Foo (FOO)", open is 4 and size 9, so substr(5, 3) gives "FOO".
    return text.substr(open + 1, text.size() - open - 2);
}

// Returns nullopt if the database cannot be opened, the query fails or no rows come back; rows
// with a null name or symbol are skipped, so the vector can still be empty.
std::optional<std::vector<std::string>> CompanyEntries()
{
    auto& shared = DataBaseDef::sharedDatabases();
    // Opens the database on demand, then checks isOpen afterwards so that a failed open also ends
    // in nullopt.
    if (!shared.FundamentalRecordsReady)
        DataBaseDef::OpenFundamentalDatabase(0);
    if (!shared.FundamentalDatabase.isOpen())
        return std::nullopt;
    // Sorting by company name makes the list alphabetical, so the prefix search stops at the
    // alphabetically first match.
    auto records =
        shared.FundamentalDatabase.openRecordset("Select CompanyName, Symbol From tblFundamental Order by CompanyName ASC");
    if (!records || records->eof())
        return std::nullopt;
    std::vector<std::string> entries;
    for (; !records->eof(); records->moveNext()) {
        const auto name = records->field("CompanyName");
        const auto symbol = records->field("Symbol");
        if (!name.isNull() && !symbol.isNull())
            entries.push_back(EntryText(name.toText(), symbol.toText()));
    }
    return entries;
}

} // namespace CodeSearch

// instrumentBox receives the code on OK; when it is null, OK only closes the dialog.
frmSearchCode::frmSearchCode(QLineEdit* instrumentBox, QWidget* parent)
    : QDialog(parent), m_instrumentBox(instrumentBox)
{
    ChartDialogs::Internal::SetUpDialog(this, "Search for Instrument Code",
                                        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* layout = new QVBoxLayout(this);
    labTitle = ChartDialogs::Internal::TitleLabel("Name Search", this);
    layout->addWidget(labTitle);
    layout->addWidget(new QLabel("Enter Company Name", this));
    txtFileName = new QLineEdit(this);
    layout->addWidget(txtFileName);
    lstTickerNames = new QListWidget(this);
    lstTickerNames->setMinimumSize(320, 260);
    layout->addWidget(lstTickerNames);
    auto* buttons = new QHBoxLayout;
    btnReturn = new QPushButton("OK", this);
    btnCancel = new QPushButton("Cancel", this);
    buttons->addWidget(btnReturn);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(txtFileName, &QLineEdit::textChanged, this, [this] { txtFileName_Change(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);

    ChartDialogs::Internal::CentreOnMainWindow(this);
    // The list is filled before the dialog is shown, so a load error appears during construction.
    FillTheList();
}

void frmSearchCode::FillTheList()
{
    ChartDialogs::Internal::BusyCursor busy;
    lstTickerNames->clear();
    const auto entries = CodeSearch::CompanyEntries();
    // The wait cursor is restored before the error box can appear.
    busy.restore();
    if (!entries) {
        ChartDialogs::ShowError(
            {"There has been an error loading the naming information from the fundamental database.", "File Error"});
        return;
    }
    for (const auto& entry : *entries)
        lstTickerNames->addItem(QString::fromStdString(entry));
}

void frmSearchCode::txtFileName_Change()
{
    const QString text = txtFileName->text();
    // An empty search selects row 0; otherwise found stays -1 until the first case-insensitive
    // prefix match, which ends the loop.
    int found = text.isEmpty() ? 0 : -1;
    for (int i = 0; found < 0 && i < lstTickerNames->count(); ++i)
        if (lstTickerNames->item(i)->text().startsWith(text, Qt::CaseInsensitive))
            found = i;
    // With no match the selection is left as it was; the upper bound also stops an empty search on
    // an empty list (found 0, count 0).
    if (found < 0 || found >= lstTickerNames->count())
        return;
    lstTickerNames->setCurrentRow(found);
    lstTickerNames->scrollToItem(lstTickerNames->item(found), QAbstractItemView::PositionAtTop);
}

void frmSearchCode::btnReturn_Click()
{
    const QListWidgetItem* item = lstTickerNames->currentItem();
    // The code is written only when the current item is also selected; OK accepts the dialog
    // either way.
    if (item && item->isSelected() && m_instrumentBox)
        m_instrumentBox->setText(QString::fromStdString(CodeSearch::CodeOfEntry(item->text().toStdString())));
    accept();
}

void frmSearchCode::btnCancel_Click()
{
    reject();
}

void frmSearchCode::changeEvent(QEvent* event)
{
    // Clearing non-empty text emits textChanged, which moves the selection back to the first row.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        txtFileName->clear();
        txtFileName->setFocus();
    }
    QDialog::changeEvent(event);
}

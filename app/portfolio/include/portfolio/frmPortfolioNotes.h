#pragma once
// The instrument note pad "Portfolio Note Pad": one note per instrument code
// and market, shared by every portfolio (PortfolioNotes.mdb). Shown modally
// by the portfolio main window's note column, which sets Symbol,
// NotesMarket, the caption and the note first.

#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmPortfolioNotes : public QDialog {
public:
    explicit frmPortfolioNotes(QWidget* parent = nullptr);

    // The strip's buttons: x in pixels, 87 each (1 Save, 2 Delete).
    void picButtonBar_MouseDown(int x);
    void picButtonBar_MouseMove(int x);
    void btnCloseNotes_Click();

    std::string Symbol;
    std::string NotesMarket;

    QLabel* labCompanyNotes = nullptr;
    QLabel* Label8 = nullptr;
    QPlainTextEdit* txtPortfolioNotes = nullptr;
    QLabel* picButtonBar = nullptr;
    QLabel* picMouseOver = nullptr;
    QLabel* picSelected = nullptr;
    QPushButton* btnCloseNotes = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks before closing with unsaved changes; false keeps the window.
    bool mayClose();
    float m_highlightX = -1;
};

#pragma once
// "Tutorial Displays": lists the tutorial films (small programs "TQ_*.exe"
// in the install folder's Tutorials folder) and starts the chosen one.

#include <QDialog>

#include <string>

class QLabel;
class QListWidget;
class QPushButton;

class frmTute : public QDialog {
public:
    explicit frmTute(QWidget* parent = nullptr);

    void Form_Load();
    void btnBrowse_Click();
    void btnPlay_Click();
    void File1_DblClick();
    void btnReturn_Click();

    // The folder the list shows, and points the list at it: false when it
    // cannot be listed.
    const std::string& folder() const { return m_folder; }
    bool pointListAt(const std::string& folder);

    QListWidget* File1 = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnPlay = nullptr;
    QPushButton* btnReturn = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string m_folder;
    bool m_loaded = false;
};

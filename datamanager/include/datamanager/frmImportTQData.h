#pragma once
// The data-service import window: the import folder and what is in it, the
// last files delivered and processed, and the run (ServiceImport) with its
// log, progress and Stop. Downloading from the service is not available:
// the run processes the service's files already in the import folder. Its
// picture reveals three support tools for correction files. Command-line
// mode 8 opens it minimised and runs the import at once, then closes.

#include <datamanager/ServiceImport.h>

#include <QDialog>

#include <functional>
#include <memory>

class DataFileList;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

class frmImportTQData : public QDialog {
public:
    explicit frmImportTQData(QWidget* parent = nullptr);
    ~frmImportTQData() override;

    // Event handlers.
    void Form_Load();
    void Form_Unload();
    void btnImport_Click();
    void btnAbort_Click();
    void btnOK_Click();
    void btnBrowse_Click();
    void txtImportFolder_Change();
    void Image3_Click();
    void btnTestAdjust_Click();
    void btnEncode_Click();
    void btnDecode_Click();
    void Timer1_Timer();

    // The settings as the controls show them.
    ServiceImport::Settings CurrentSettings() const;
    bool running() const { return m_running; }

    // The routines a run calls; tests record them.
    std::unique_ptr<ServiceImport::ImportCalls> Calls;

    QLabel* labHeading = nullptr;
    // The picture, a click its only event.
    QWidget* Image3 = nullptr;
    QLineEdit* txtImportFolder = nullptr;
    QPushButton* btnBrowse = nullptr;
    DataFileList* File1 = nullptr;
    QLineEdit* txtLastDownload = nullptr;
    QLineEdit* txtLastProcessed = nullptr;
    QLabel* labLastStatus = nullptr;
    QCheckBox* chkAdjustData = nullptr;
    QCheckBox* chkAdjustLog = nullptr;
    QGroupBox* fmeSupport = nullptr;
    QPushButton* btnTestAdjust = nullptr;
    QPushButton* btnEncode = nullptr;
    QPushButton* btnDecode = nullptr;
    QListWidget* lstProgress = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnAbort = nullptr;
    QPushButton* btnOK = nullptr;
    QTimer* Timer1 = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void showSettings(const ServiceImport::Settings& settings);
    void showLastStatus(int status);
    void setRunning(bool running);
    std::string importFolder() const;

    int m_lastStatus = 1;
    bool m_running = false;
    bool m_unloaded = false;
};

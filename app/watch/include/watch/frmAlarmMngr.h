#pragma once
// The alarm manager "Alarm Management": the list of every alarm with its
// status after the last evaluation, the button bar of its commands, the
// editing panel that adds and edits one alarm, the charts of the listed
// instruments and the SMS bulletin settings. One window at a time, opened
// by the main window's "Alarm Manager..." (ShowAlarmManager); its decisions
// live in the alarm store, the evaluation and AlarmList.

#include <watch/AlarmBulletins.h>
#include <watch/AlarmList.h>
#include <watch/AlarmStore.h>

#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace Alarms::Internal {
class AlarmPanel;
}

class frmAlarmMngr : public QWidget {
public:
    explicit frmAlarmMngr(QWidget* parent = nullptr);
    ~frmAlarmMngr() override;

    // The open alarm manager, or null.
    static frmAlarmMngr* openWindow();

    // Life cycle (the constructor runs Form_Load).
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_Unload();

    // The list (Alarm list).
    void SetupAlarmGrid();
    void FillAlarmList();
    void RefreshAlarms();
    void EvaluateAlarms();
    void SetAlarmSmsFlag(int which, int row, int16_t value);
    void ShowAlarmCharts();
    // x and y in twips from the grid's top-left corner; the heading row is
    // y below kHeadingHeight. button 1 left, 2 right.
    void grdAlarm_MouseDown(int button, int x, int y);
    void grdAlarm_MouseUp(int button);
    void grdAlarm_DblClick();
    void picButtonBar_MouseDown(int x);
    void picButtonBar_MouseMove(int x);
    void btnRefresh_Click();
    void btnOK_Click();
    void Timer1_Timer();

    // The row operations (Alarm store).
    void btnsave_Click();
    void EditSelectedAlarm();
    void DeleteSelectedAlarm();
    void DeleteAllAlarms();
    void btnConvert_Click();

    // The editing panel.
    void ClearAlarmPanel();
    void NewAlarm();
    void UpdateAlarmResult();
    void btnBrowse2_Click();
    void cmbAlarmType_Click();
    void btnDate1_Click();
    void btnCancel_Click();
    void txtMoveAmount_LostFocus();
    void txtRefPrice_LostFocus();

    // The SMS bulletin request (no other control starts it).
    void SubmitSmsBulletin();

    // Window state.
    int alarmCount() const { return m_alarmCount; }
    int currentRow() const; // 1-based data row, 0 for none
    // The grid's columns in twips from its left edge, as laid out now.
    int columnLeftTwips(int column) const;
    int columnAtTwips(int x) const;
    // The width of each button of the button bar, in pixels.
    int buttonWidth() const { return m_buttonWidth; }
    void setCurrentRow(int row);
    int64_t editedId() const { return m_editedId; }
    const std::string& panelMarket() const { return m_panelMarket; }
    // The direction of the next heading click's order: flipped by every
    // heading click, for the program's whole run.
    static bool sortAscending();
    Alarms::AlarmOrder listOrder() const { return m_order; }
    bool evaluating() const { return m_evaluating; }
    // Shows the calendar picker modally over programState()'s calendar
    // hand-over (a test puts a stand-in here).
    std::function<void()> ShowCalendar;
    // Set by whoever adds alarms while the window is open; the window
    // refreshes its list when it is next activated or restored.
    bool StockAddedToAlarm = false;

    // Controls.
    QLabel* picButtonBar = nullptr;
    QLabel* picMouseOver = nullptr;
    QLabel* picSelected = nullptr;
    QTableWidget* grdAlarm = nullptr;
    QCheckBox* chkChartAlarmsOnly = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cmbStyleSheet = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnConvert = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QCheckBox*, Alarms::kSendTimeCount> chkBulletinTimes{};
    QPushButton* btnSubmitBulletin = nullptr;
    QLabel* picBulletin = nullptr;
    QLabel* picAlert = nullptr;
    QTimer* Timer1 = nullptr;

    // The editing panel and its controls.
    QWidget* picAlarmDetails = nullptr;
    QLabel* labTitle = nullptr;
    QPushButton* btnBrowse2 = nullptr;
    QLabel* labSelectedInstrument = nullptr;
    QLabel* labSelectedSymbol = nullptr;
    QLabel* labCompanyName = nullptr;
    QLabel* labRecordDate = nullptr;
    QLabel* labLastPrice = nullptr;
    QLineEdit* txtRefPrice = nullptr;
    QComboBox* cmbAlarmType = nullptr;
    std::array<QLineEdit*, 1> txtMoveAmount{};
    QLabel* labAlarmUnit = nullptr;
    QLabel* labDate1 = nullptr;
    QPushButton* btnDate1 = nullptr;
    QLabel* labResult = nullptr;
    QPushButton* btnsave = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void buildPanel();
    void layoutControls();
    void showPanel(bool centreVertically);
    void reopenList(Alarms::AlarmOrder order, bool ascending);
    void showEvaluationProgress(int done, int total);
    void setFlagCell(int row, int column, bool included);
    void applyPanelKind(int index);
    bool gridMouseEvent(QObject* watched, QEvent* event);
    std::vector<Alarms::BulletinRow> bulletinRows() const;
    bool refuseWhileEvaluating();

    std::vector<Alarms::AlarmRecord> m_rows; // the listed alarms, row 1 at element 0
    int m_alarmCount = 0;
    int64_t m_editedId = 0;
    std::string m_panelMarket = "ASX";
    int32_t m_recordDate = 0;   // the day of the alarm in the panel
    int32_t m_pickedDate = 0;   // the date alarm's target, the panel's hidden figure
    bool m_loading = false;
    bool m_minimised = false;
    bool m_singleChart = false;
    bool m_evaluating = false;
    bool m_closeAfterEvaluation = false;
    float m_highlightX = -1;
    int m_buttonWidth = 87;
    // The list's order: the shared record set's in the original, kept here.
    Alarms::AlarmOrder m_order = Alarms::AlarmOrder::Symbol;
    bool m_orderAscending = true;
    bool m_panelDragging = false;
    QPoint m_dragStart;
};

namespace Alarms {

// The main window's "Alarm Manager...": shows the alarm manager, or when it
// is open restores it and brings it to the front. The window, owned by
// parent and deleted when it closes.
frmAlarmMngr* ShowAlarmManager(QWidget* parent);

// Tells an open alarm manager that alarms were added elsewhere.
void NoteAlarmsAdded();

} // namespace Alarms

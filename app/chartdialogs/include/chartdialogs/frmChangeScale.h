#pragma once
// The chart scale dialog: shows and edits the scale the chart window puts
// into a ChartScaleRequest, and marks how it was closed. The chart window
// applies the record afterwards.

#include <chartdialogs/DialogMessage.h>

#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

struct ChartScaleRequest {
    float MaxPrice = 0;  // price x 100; 0 asks for the automatic scale, -1 marks Cancel
    float MinPrice = 0;  // price x 100
    float MaxVolume = 0; // thousands
    float MinVolume = 0; // thousands
    float FreeSpace = 0; // per cent of the loaded bars
    bool UseMaxScale = false;
};

namespace ChartScale {

using Message = ChartDialogs::Message;

// The values the text boxes give (prices already x 100).
struct ScaleValues {
    double maxPrice = 0, minPrice = 0, maxVolume = 0, minVolume = 0, freeSpace = 0;
};
// The checks of OK in order; a negative minimum volume becomes 0 on the
// way. Nothing when every check passes.
std::optional<Message> CheckScale(ScaleValues& values);

} // namespace ChartScale

class frmChangeScale : public QDialog {
public:
    explicit frmChangeScale(ChartScaleRequest& request, QWidget* parent = nullptr);

    void btnOK_Click();
    void btnReset_Click();
    void btnCancel_Click();

    QLineEdit* TxtMaxPrice = nullptr;
    QLineEdit* TxtMinPrice = nullptr;
    QLineEdit* TxtMaxVolume = nullptr;
    QLineEdit* TxtMinVolume = nullptr;
    QLineEdit* txtFreeSpace = nullptr;
    QCheckBox* chkUseMaxScale = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ChartScaleRequest& m_request;
};

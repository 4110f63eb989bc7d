#pragma once
// The value dialog's pages of the bar-colour systems: page 14 the Elder
// impulse system (average period, three MACD periods, three signal colours)
// and page 15 Jim Berg's blue-bar volatility system (period, ATR value, ATR
// multiple, entry and exit colours). Each opens filled from its settings
// table; OK hands the values back, Close hands back nothing. The defaults
// and checks are the opener's (IndicatorMenu).

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmGetValues : public QDialog {
public:
    // page: 14 or 15.
    explicit frmGetValues(int page, QWidget* parent = nullptr);

    // Shows the page modally over the main window; the values after OK.
    static std::optional<std::vector<double>> Show(int page);

    // The values OK gives: the leading number of each text box, then the
    // colours of the colour boxes.
    std::vector<double> DialogValues() const;
    bool accepted() const { return m_accepted; }

    void btnPlot_Click();
    void btnClose_Click();
    // A colour box: the colour dialog opens on the colour it gave last in
    // this window; cancelling leaves the box as it was.
    void ColourBox_Click(int index);

    QFrame* FmeEIS = nullptr;
    QFrame* fmeBerg = nullptr;
    std::array<QLineEdit*, 4> txtMA{};
    std::array<QLabel*, 3> PicEIS{};
    std::array<QLineEdit*, 3> txtJB{};
    std::array<QLabel*, 2> PicJB{};
    QPushButton* btnPlot = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* colourBox(QWidget* parent, const char* name, uint32_t colour);
    void setBoxColour(QLabel* box, uint32_t colour);
    uint32_t boxColour(const QLabel* box) const;
    std::vector<QLabel*> colourBoxes() const;

    int m_page;
    bool m_accepted = false;
    uint32_t m_lastColour = 0;
};

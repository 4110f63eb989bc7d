// The value dialogs of the chart-type commands and the program's own
// hand-offs of the chart window.

#include <chart/ChartTypeDialogs.h>
#include <chart/ChartWindowCommands.h>
#include <chart/TickDayStep.h>

#include <common/DataFileRoutines.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <platform/dialogs.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString number(float value)
{
    return platform::qt::toQString(platform::formatNumber(value, "0.####"));
}

float typed(const QLineEdit* box)
{
    return static_cast<float>(platform::text::leadingNumber(platform::qt::fromQString(box->text())));
}

// Two labelled boxes over the OK and Cancel buttons.
QGridLayout* valueLayout(QDialog* dialog, const QString& first, QLineEdit* firstBox, const QString& second,
                         QLineEdit* secondBox, QPushButton* ok, QPushButton* cancel)
{
    auto* grid = new QGridLayout(dialog);
    grid->addWidget(new QLabel(first, dialog), 0, 0);
    grid->addWidget(firstBox, 0, 1);
    grid->addWidget(new QLabel(second, dialog), 1, 0);
    grid->addWidget(secondBox, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    ok->setDefault(true);
    return grid;
}

// The chart's picture with its title and values, and a Print button.
class frmPrintChart : public QWidget {
public:
    frmPrintChart() : QWidget(mainWindowLink().mdiMainStartup, Qt::Window)
    {
        setWindowTitle(QStringLiteral("Print Chart"));
        txtChartTitle = new QLineEdit(this);
        Picture1 = new QLabel(this);
        Picture1->setAlignment(Qt::AlignCenter);
        labChartValues = new QLabel(this);
        cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(txtChartTitle);
        layout->addWidget(Picture1, 1);
        layout->addWidget(labChartValues);
        layout->addWidget(cmdPrint, 0, Qt::AlignRight);
        QObject::connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    }

    void show(const QImage& picture, const std::string& title, const std::string& values)
    {
        m_picture = picture;
        txtChartTitle->setText(platform::qt::toQString(title));
        labChartValues->setText(platform::qt::toQString(values));
        Picture1->setPixmap(QPixmap::fromImage(picture));
        showMaximized();
        raise();
    }

    void cmdPrint_Click()
    {
        const auto choice = platform::dialogs().choosePrinter(platform::PrinterChoice{{}, 1, true});
        if (!choice)
            return;
        QPrinter printer;
        if (!choice->printerName.empty())
            printer.setPrinterName(platform::qt::toQString(choice->printerName));
        printer.setCopyCount(choice->copies);
        printer.setPageOrientation(choice->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPainter painter(&printer);
        const QRect page = painter.viewport();
        painter.drawText(QRect(0, 0, page.width(), page.height() / 20), Qt::AlignLeft, txtChartTitle->text());
        const QRect area(0, page.height() / 20, page.width(), page.height() * 17 / 20);
        const QImage scaled = m_picture.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(area.topLeft(), scaled);
        painter.drawText(QRect(0, area.top() + scaled.height(), page.width(), page.height() / 20), Qt::AlignLeft,
                         labChartValues->text());
    }

    QLineEdit* txtChartTitle = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* labChartValues = nullptr;
    QPushButton* cmdPrint = nullptr;

private:
    QImage m_picture;
};

} // namespace

frmGetValues::frmGetValues(const chart::PointFigureValues& offered, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Point & Figure Values"));
    txtBoxSize = new QLineEdit(number(offered.BoxSize), this);
    txtReversal = new QLineEdit(number(offered.Reversal), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    valueLayout(this, QStringLiteral("Box Size (cents)"), txtBoxSize, QStringLiteral("Reversal (boxes)"), txtReversal,
                btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
}

void frmGetValues::btnOK_Click()
{
    m_answer = {typed(txtBoxSize), typed(txtReversal)};
    accept();
}

void frmGetValues::btnCancel_Click()
{
    m_answer = {};
    reject();
}

namespace chart {

ChartWindowHandOffs ChartWindowHandOffs::programHandOffs()
{
    ChartWindowHandOffs h;
    h.AskPointFigureValues = [](const PointFigureValues& offered) {
        frmGetValues dialog(offered, mainWindowLink().mdiMainStartup);
        dialog.exec();
        return dialog.answer();
    };
    h.AskSwingValues = [](const SwingValues& offered) {
        frmGetSWPFValues dialog(offered, mainWindowLink().mdiMainStartup);
        dialog.exec();
        return dialog.answer();
    };
    h.ShowTradeStats = &TradingSignals::ShowTradeStatistics;
    h.RunDataManager = [](std::string& parameter) { DataFileRoutines::RunDataManager(parameter); };
    h.ShowPrintForm = [](const QImage& picture, const std::string& title, const std::string& values) {
        static QPointer<frmPrintChart> form;
        if (!form) {
            form = new frmPrintChart;
            form->setAttribute(Qt::WA_DeleteOnClose);
        }
        form->show(picture, title, values);
    };
    h.TickDataFolder = [] { return platform::paths::join({programState().ProgramFolder, "Data", "TIC"}); };
    return h;
}

ChartWindowHandOffs& chartHandOffs()
{
    static ChartWindowHandOffs handOffs = ChartWindowHandOffs::programHandOffs();
    return handOffs;
}

} // namespace chart

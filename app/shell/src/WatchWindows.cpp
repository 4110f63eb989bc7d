// The watch-list windows on the main window's menus: the list builder and
// the company search (the stock selection window), the quick view, the
// style-sheet picker, and the data window's unloading.

#include <shell/mdiMainStartup.h>

#include <shell/frmNotePad.h>

#include <watch/FrmFloatStyleSheets.h>
#include <watch/frmQuickView.h>
#include <watch/frmSelectStocks.h>

#include <scan/frmScanMarket.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDataWindow.h>

#include <common/ProgramState.h>

#include <platform/text.h>

#include <QAction>
#include <QPointer>

using MainCommands::ItemName;

void mdiMainStartup::registerWatchHandlers()
{
    m_commands.setHandler("MnuScans(0)", [this] { frmSelectStocks::ShowSelectStocks(3, this); });
    m_commands.setHandler("mnuFund(4)", [this] { frmSelectStocks::ShowSelectStocks(2, this); });
    m_commands.setHandler("MnuScans(3)", [this] { frmQuickView::ShowQuickView(this); });
    m_commands.setHandler(ItemName("MnuFloat", 7), [this] {
        if (chart::displayScreens().currentScreen())
            FrmFloatStyleSheets::ShowStyleSheets(this);
    });
    // The scanner's "New &Selection": selection lists (".tqs"); what the
    // close button hands back becomes the scanner's list, and a window
    // closed any other way leaves the scanner's list alone.
    ScannerWindows::scannerLinks().ShowSelectStocks = [](QWidget* parent) {
        auto& handOver = SelectionLists::selectionHandOver();
        handOver.SelectionEditList.clear();
        handOver.SelectionEditCount = 0;
        handOver.HandedBack = false;
        const bool shown = frmSelectStocks::ShowSelectStocks(0, parent);
        if (shown && handOver.HandedBack) {
            auto& selection = ScannerWindows::instrumentSelection();
            selection.clear();
            for (const auto& entry : handOver.SelectionEditList)
                selection.push_back({entry.FileName, platform::text::trim(entry.Market)});
        }
        handOver.SelectionEditList.clear();
        handOver.SelectionEditCount = 0;
    };
    selectStocksHost().EditTextFile = [](const std::string& path, QWidget* parent) {
        frmNotePad window(parent);
        window.NotePadFileName = path;
        window.exec();
    };
    // However the data window goes, its item is unticked, "Adjust Data...."
    // hidden and the pointing mode that fed it ended.
    frmDataWindow::unloadHook() = [self = QPointer<mdiMainStartup>(this)] {
        programState().ToolMode = 0;
        if (!self)
            return;
        self->DisplayDataShown = false;
        if (QAction* item = self->m_commands.action("mnuViewDiplayData"))
            item->setChecked(false);
        self->m_menuState.adjustDataShown = false;
        self->RefreshMenus();
    };
}

/*
 * Opens the indicator settings dialogs and keeps at most one My Indicators window. The settings
 * dialog runs modally on the store's indicator settings, either under the main window or, in
 * preset mode, under a caller's widget. The My Indicators window is modeless and held in a guarded
 * pointer that turns null once the window deletes itself on close, so the next show builds a fresh
 * one.
 */
#include <indicatorsettings/SettingsWindows.h>

#include <indicatorsettings/frmIndicatorSettings.h>
#include <indicatorsettings/frmMyIndicators.h>

#include <common/MainWindowLink.h>

#include <QPointer>

namespace SettingsWindows {
namespace {

QPointer<frmMyIndicators>& myIndicators()
{
    static QPointer<frmMyIndicators> window;
    return window;
}

} // namespace

void ShowIndicatorSettings(int id)
{
    frmIndicatorSettings window(id, 0, settingsStore().Indicators, mainWindowLink().mdiMainStartup);
    window.exec();
}

int ShowIndicatorSettingsForPreset(int id, QWidget* owner)
{
    frmIndicatorSettings window(id, kPresetMode, settingsStore().Indicators, owner);
    window.exec();
    // Read after exec returns, while the dialog object still lives on the stack.
    return window.formCallMode();
}

void ShowMyIndicators()
{
    QPointer<frmMyIndicators>& window = myIndicators();
    // A null pointer means no window yet, or one already closed and deleted.
    if (!window) {
        window = new frmMyIndicators(settingsStore().MyIndicatorPresets, settingsStore().Indicators,
                                     mainWindowLink().mdiMainStartup);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
}

void CloseMyIndicators()
{
    if (QPointer<frmMyIndicators>& window = myIndicators())
        window->close();
}

bool MyIndicatorsOpen()
{
    const QPointer<frmMyIndicators>& window = myIndicators();
    // A window that exists but is hidden counts as closed, so a toggle shows it again.
    return window && window->isVisible();
}

void ToggleMyIndicators()
{
    if (MyIndicatorsOpen())
        CloseMyIndicators();
    else
        ShowMyIndicators();
}

} // namespace SettingsWindows

// TQ-Tarnwick: the main program.

#include <intraday/Intraday.h>
#include <common/WindowHost.h>

#include <chart/windows/DisplayScreens.h>

#include <fundamentals/DividendInfo.h>

#include <shell/StartUp.h>
#include <shell/mdiMainStartup.h>

#include <platform/memory.h>
#include <platform/qt/qtplatform.h>

#include <QApplication>

int main(int argc, char** argv)
{
    platform::useLargeHeapPages();
    QApplication application(argc, argv);
    QApplication::setApplicationName("TQ-Tarnwick");
    // The start page and the small windows close with the main window, which
    // ends the program itself once it has written the settings back.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::qt::installQtPlatform();
    InstallWindowHost();
    chart::ChartServices::installDividendDates(&DividendInfo::GetLastDividendDates);
    intraday::InstallIntraday();
    auto started = StartUp::Main();
    if (!started.ok)
        return 1;
    return QApplication::exec();
}

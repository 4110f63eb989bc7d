#include <datamanager/DataManagerState.h>
#include <datamanager/Startup.h>

#include <common/WindowHost.h>

#include <platform/qt/qtplatform.h>

#include <QApplication>
#include <QStringList>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::qt::installQtPlatform();
    // TQ-Main centres the message note through the program's windows.
    InstallWindowHost();
    dataManagerState().ExitProgram = [] { QCoreApplication::exit(0); };

    // The main program passes its request as one argument; more words are
    // taken together, as the system's command line was one text.
    const QStringList words = QCoreApplication::arguments().mid(1);
    const auto window = DataManagerStartup::Main(platform::qt::fromQString(words.join(' ')));
    if (!window)
        return 0;
    return app.exec();
}

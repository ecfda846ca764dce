#include "shell/UnitFrmMain.h"
#include "shell/UntApplication.h"
#include "shell/UntCommandLine.h"
#include "shell/UntEndRequests.h"
#include "storage/UntErrors.h"
#include "storage/UntWorkFolder.h"
#include "workspace/UntModalSeam.h"

#include <QIcon>
#include <QTimer>

int main(int argc, char* argv[]) {
    // Whatever this run is asked to do, killed runs leave nothing for good.
    RemoveWorkOfGoneRuns();
    if (const auto status = RunCommandLine(argc, argv))
        return *status;

    const auto application = TApplication::StartForWindow(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Merovan"));
    QApplication::setApplicationVersion(QStringLiteral(MEROVAN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("merovan"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/icons/merovan.svg")));

    LoadQtTranslations();

    TFrmMain window;
    const TEndRequests ends;
    QObject::connect(&ends, &TEndRequests::Requested, &window, &TFrmMain::EndOnRequest);
    try {
        if (!window.StartUp(QApplication::arguments().mid(1)))
            return 0;
    } catch (...) {
        // Start-up runs before the event loop and its handler: the window
        // shows what it could open, and the message.
        window.Seam().Error(&window, ErrorMessage(std::current_exception()));
    }
    // Asked to end while the start-up asked its questions.
    if (const auto status = window.EndStatus())
        return *status;
    window.ShowWindow();
    // For the start-up benchmark: the time until the window is on screen.
    if (qEnvironmentVariableIsSet("MEROVAN_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, application.get(), &QApplication::quit);
    return QApplication::exec();
}

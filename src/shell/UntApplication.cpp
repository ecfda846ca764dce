/*
 * Starts the windowed program and catches failures in its event handling. StartForWindow puts
 * HoldMessages in place while the application object is built. A fatal toolkit message then ends
 * the program with our own no-display message, and any other message is kept and replayed through
 * the earlier handler once construction succeeds. The constructor gives the application a readable
 * style. notify turns any exception thrown while an event is delivered into a message for the
 * error handler, or for standard error when none is set.
 */
#include "shell/UntApplication.h"

#include "model/UntStrings.h"
#include "storage/UntErrors.h"
#include "workspace/UntScreenLook.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The handler in place before HoldMessages, put back once the application is built.
QtMessageHandler OtherHandler = nullptr;
// What the toolkit said while it looked for a display: shown only when it
// found one, since a missing display gets our own message.
std::vector<std::pair<QtMsgType, QString>> HeldMessages;

void HoldMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        HeldMessages.emplace_back(type, message);
        return;
    }
    std::fprintf(stderr, "merovan: %s\n", qPrintable(LoadStr(StrNoDisplay)));
    // _Exit skips exit handlers and destructors, because the half-built application must not be
    // torn down.
    std::_Exit(1);
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setStyle(NewReadableStyle());
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString message = ErrorMessage(std::current_exception());
        if (FErrorHandler)
            FErrorHandler(message);
        else
            std::fprintf(stderr, "merovan: %s\n", qPrintable(message));
        // The event counts as unhandled, and the event loop carries on.
        return false;
    }
}

std::unique_ptr<TApplication> TApplication::StartForWindow(int& argc, char** argv) {
    OtherHandler = qInstallMessageHandler(HoldMessages);
    auto application = std::make_unique<TApplication>(argc, argv);
    // Restored before the replay, since qt_message_output goes through whichever handler is
    // installed at that moment.
    qInstallMessageHandler(OtherHandler);
    for (const auto& [type, message] : HeldMessages)
        qt_message_output(type, QMessageLogContext(), message);
    // Emptied so a second call cannot replay the same messages again.
    HeldMessages.clear();
    return application;
}

TApplication* TApplication::Instance() {
    return dynamic_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::SetErrorHandler(std::function<void(const QString& message)> handler) {
    FErrorHandler = std::move(handler);
}

void LoadQtTranslations() {
    // Static because installTranslator keeps only a pointer, so the translator must outlive this
    // call; when loading fails, nothing is installed.
    static QTranslator translator;
    if (translator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

/*
 * Turns SIGINT, SIGTERM and SIGHUP into the Requested signal in the Qt event loop. The handler
 * writes the signal number as one byte to a non-blocking pipe, and a QSocketNotifier on the read
 * end emits Requested for each byte. The pipe is global, so only one object may exist at a time;
 * the destructor restores the default handlers before closing the pipe.
 */
#include "shell/UntEndRequests.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array Caught{SIGINT, SIGTERM, SIGHUP};

// The handler may only write to a pipe; the event loop reads the other end.
int Pipe[2] = {-1, -1};

extern "C" void Forward(int signal) {
    // errno is restored because write may change it while the interrupted code relies on it.
    const int saved = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(Pipe[1], &number, 1);
    errno = saved;
}

void Handle(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Caught)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

TEndRequests::TEndRequests(QObject* parent) : QObject(parent) {
    Q_ASSERT(Pipe[0] < 0);
    // Without a pipe the signals keep ending the program at once.
    if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("merovan: requests to end lose the last changes: %s", std::strerror(errno));
        return;
    }
    FNotifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        char number = 0;
        // The read end does not block, so this loop empties every pending byte and stops when none
        // is left.
        while (::read(Pipe[0], &number, 1) == 1)
            emit Requested(number);
    });
    Handle(Forward);
}

TEndRequests::~TEndRequests() {
    if (!FNotifier)
        return;
    Handle(SIG_DFL);
    delete FNotifier;
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    Pipe[0] = Pipe[1] = -1;
}

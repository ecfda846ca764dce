#pragma once

#include <QObject>

class QSocketNotifier;

// A request to end the program from outside it: SIGTERM (a log-out, a
// shutdown, kill), SIGHUP (its terminal closed) or SIGINT (Ctrl+C in the
// terminal that started it). Instead of ending the
// program where it stands, losing the work of the last moment, the request
// reaches the event loop as a signal. One object at a time catches them.
class TEndRequests : public QObject {
    Q_OBJECT

public:
    explicit TEndRequests(QObject* parent = nullptr);
    // The signals end the program again, as by default.
    ~TEndRequests() override;

signals:
    void Requested(int signal);

private:
    QSocketNotifier* FNotifier = nullptr;
};

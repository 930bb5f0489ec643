#pragma once

#include <QObject>

class QSocketNotifier;

// Ctrl+C and SIGTERM for the terminal commands. The handler only writes one byte into a pipe;
// the event loop hears it at once through a socket notifier, and a blocking prompt can wait on
// the same pipe beside standard input.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    // Installs the handlers. Call it before any work starts, so an early Ctrl+C is kept: it is
    // reported as soon as a watch exists and the event loop runs.
    static void install();
    // The read end of the pipe: readable once an interrupt came.
    static int fd();
    static bool raised();

    // Needs the QCoreApplication; install() must have run.
    explicit InterruptWatch(QObject* parent = nullptr);

signals:
    void interrupted();

private:
    QSocketNotifier* notifier_ = nullptr;
};

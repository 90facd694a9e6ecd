#pragma once

#include <QObject>

class QSocketNotifier;

namespace velmora {

// SIGTERM and SIGHUP (a logout, `kill`, a closed terminal) reach the
// window's event loop as a Qt signal instead of ending the program on the
// spot: the handler only writes the signal's number into a pipe, which a
// socket notifier reads on the window's thread. One per process; the
// default handlers come back when it goes.
class TerminationSignals final : public QObject {
    Q_OBJECT
  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe or the handlers could not be set up (the signals
    // then end the program as they always would).
    bool installed() const { return notifier_ != nullptr; }

  signals:
    void received(int signalNumber);

  private:
    void readPending();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace velmora

#include "app/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace velmora {

namespace {

constexpr std::array<int, 2> kSignals = {SIGTERM, SIGHUP};

// The handler's end of the pipe; only async-signal-safe calls touch it.
volatile sig_atomic_t handlerPipe = -1;

void onSignal(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    if (handlerPipe >= 0) {
        // Nothing can be done here about a full pipe: a signal is waiting anyway.
        const ssize_t written = ::write(handlerPipe, &number, 1);
        (void)written;
    }
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    handlerPipe = pipe_[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
}

TerminationSignals::~TerminationSignals() {
    for (const int number : kSignals)
        ::signal(number, SIG_DFL);
    handlerPipe = -1;
    for (int& fd : pipe_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::readPending() {
    unsigned char number = 0;
    while (::read(pipe_[0], &number, 1) == 1)
        emit received(number);
}

}  // namespace velmora

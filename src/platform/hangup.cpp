// The hangup note and the signal dispositions of both hosts.
#include "platform/hangup.hpp"

#include <array>

namespace veltrane {

namespace {

volatile std::sig_atomic_t hangup_flag = 0;
sigset_t noted_signals;

// A write past the file size limit fails with EFBIG, a write to a pipe whose
// reader has gone with EPIPE: the callers turn those into their outcomes.
constexpr std::array<int, 2> ignored_signals{SIGXFSZ, SIGPIPE};
// After these the program's state cannot be trusted: the terminal is given
// back and the signal ends the process as it would have.
constexpr std::array<int, 5> crash_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Every other signal whose default action ends the process.
constexpr std::array<int, 15> hangup_signal_list{
    SIGHUP,  SIGTERM, SIGQUIT,   SIGINT,  SIGUSR1, SIGUSR2, SIGALRM, SIGPROF,
    SIGVTALRM, SIGXCPU, SIGIO, SIGPWR, SIGSYS, SIGTRAP, SIGSTKFLT,
};

void note_hangup_signal(int)
{
    hangup_flag = 1;
}

} // namespace

void note_hangup() noexcept
{
    hangup_flag = 1;
}

bool hangup_noted() noexcept
{
    return hangup_flag != 0;
}

void install_signal_dispositions(void (*crash_handler)(int))
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_IGN;
    for (int signal_number : ignored_signals)
        sigaction(signal_number, &action, nullptr);
    if (crash_handler != nullptr) {
        action.sa_handler = crash_handler;
        action.sa_flags = SA_RESETHAND;  // the handler's raise then ends the process
        for (int signal_number : crash_signals)
            sigaction(signal_number, &action, nullptr);
    }
    sigemptyset(&noted_signals);
    action.sa_handler = note_hangup_signal;
    action.sa_flags = 0;  // a second signal is noted again and cuts nothing short
    auto note = [&action](int signal_number) {
        sigaddset(&noted_signals, signal_number);
        sigaction(signal_number, &action, nullptr);
    };
    for (int signal_number : hangup_signal_list)
        note(signal_number);
    // The real-time signals end the process by default as well.
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        note(signal_number);
}

const sigset_t& hangup_signals()
{
    return noted_signals;
}

sigset_t helper_thread_signals()
{
    sigset_t blocked;
    sigfillset(&blocked);
    for (int signal_number : crash_signals)
        sigdelset(&blocked, signal_number);
    return blocked;
}

} // namespace veltrane

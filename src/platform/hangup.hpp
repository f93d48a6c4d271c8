#pragma once
// The hangup: the terminal has gone (SIGHUP, a read error or the end of
// input on it), or SIGTERM, SIGQUIT or another signal whose default ends the
// process has come. Whoever learns of it only notes it (a signal handler
// can do nothing more safely); the editor's key wait sees the note and runs
// the hangup path in the edit cycle. The dispositions of every signal are
// set here, in one table for both hosts.
#include <csignal>

namespace veltrane {

// The exit status of a process that ends by a hangup.
constexpr int hangup_exit_status = 129;

// Notes the hangup; async-signal-safe. The hosts call it for the terminal
// gone and the key script's <Hangup>; the small-terminal notice's Ctrl+Q
// calls it to leave as a hangup would.
void note_hangup() noexcept;
// Whether a hangup has been noted.
bool hangup_noted() noexcept;

// Sets the dispositions: SIGXFSZ and SIGPIPE ignored (a write then fails
// with EFBIG, the disk-full outcome, or EPIPE, a printer fault); the crashes
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) to crash_handler, once, or left
// at their default when it is null; every other signal whose default ends
// the process noted as a hangup, a second one included.
void install_signal_dispositions(void (*crash_handler)(int));
// The signals noted as a hangup: a host that blocks them outside its wait
// for input lets them through only there, so that none is noted between its
// last look at the note and the wait.
const sigset_t& hangup_signals();
// What a helper thread blocks: every signal but the crashes, so that the
// thread that waits for input takes the rest, and a crash in the helper
// still reaches the crash handler that gives the terminal back.
sigset_t helper_thread_signals();

} // namespace veltrane

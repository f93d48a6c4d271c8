#include "platform/hangup.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace veltrane {
namespace {

// Each case runs in a child of its own: the dispositions and the note are
// the process's.

// A signal whose default ends the process is noted and ends nothing.
TEST(SignalDispositions, EndingSignalsAreNotedAsAHangup)
{
    const std::array<int, 10> noted{SIGHUP,  SIGTERM, SIGQUIT, SIGINT,  SIGUSR1,
                                    SIGUSR2, SIGALRM, SIGPROF, SIGXCPU, SIGRTMIN};
    for (int signal_number : noted)
        EXPECT_EXIT(
            {
                install_signal_dispositions(nullptr);
                const bool before = hangup_noted();
                raise(signal_number);
                raise(signal_number);  // a second one cuts nothing short
                std::_Exit(!before && hangup_noted() ? 7 : 1);
            },
            testing::ExitedWithCode(7), "")
            << "signal " << signal_number;
}

// A write past the size limit fails with EFBIG instead of killing the
// process, and a pipe without a reader fails with EPIPE.
[[noreturn]] void write_past_the_limits()
{
    install_signal_dispositions(nullptr);
    char name[] = "/tmp/veltrane-fsize-XXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::array<char, 200> bytes{};
    const ssize_t first = write(fd, bytes.data(), bytes.size());  // 100 fit
    const ssize_t second = write(fd, bytes.data(), bytes.size());
    const bool efbig = first == 100 && second < 0 && errno == EFBIG;
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0)
        std::_Exit(1);
    close(ends[0]);
    const bool epipe = write(ends[1], "x", 1) < 0 && errno == EPIPE;
    std::_Exit(efbig && epipe && !hangup_noted() ? 7 : 1);
}

TEST(SignalDispositions, FileSizeAndPipeSignalsAreIgnored)
{
    EXPECT_EXIT(write_past_the_limits(), testing::ExitedWithCode(7), "");
}

void crash_handler_marks_and_dies(int signal_number)
{
    (void)!write(STDERR_FILENO, "given back\n", 11);
    raise(signal_number);  // reset to the default by then: the process dies of it
}

// A crash goes to the crash handler and still ends the process by the signal.
TEST(SignalDispositions, CrashesRunTheCrashHandlerAndDieOfTheSignal)
{
    for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        EXPECT_EXIT(
            {
                install_signal_dispositions(crash_handler_marks_and_dies);
                raise(signal_number);
                std::_Exit(0);
            },
            testing::KilledBySignal(signal_number), "given back")
            << "signal " << signal_number;
}

// A helper thread (a part of a large file's format scan) runs with
// helper_thread_signals blocked, started as the scan starts it.
int run_in_helper(void* (*work)(void*), int signal_number)
{
    install_signal_dispositions(crash_handler_marks_and_dies);
    const sigset_t blocked = helper_thread_signals();
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &blocked, &old);
    pthread_t helper;
    if (pthread_create(&helper, nullptr, work, &signal_number) != 0)
        return 1;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    void* result = nullptr;
    pthread_join(helper, &result);
    return result != nullptr ? 7 : 1;
}

// A signal sent to the helper alone waits there, unnoted: the thread that
// waits for input takes the ending signals.
void* keep_ending_signal(void* signal_number)
{
    pthread_kill(pthread_self(), *static_cast<int*>(signal_number));
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, *static_cast<int*>(signal_number)) == 1 && !hangup_noted()
               ? signal_number
               : nullptr;
}

// A crash in it still goes to the crash handler.
void* crash(void* signal_number)
{
    raise(*static_cast<int*>(signal_number));
    return nullptr;
}

TEST(SignalDispositions, AHelperThreadLeavesSignalsToTheWaitingThreadButNotCrashes)
{
    for (int signal_number : {SIGHUP, SIGTERM, SIGINT, SIGUSR1, SIGWINCH})
        EXPECT_EXIT(std::_Exit(run_in_helper(keep_ending_signal, signal_number)),
                    testing::ExitedWithCode(7), "")
            << "signal " << signal_number;
    for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        EXPECT_EXIT(std::_Exit(run_in_helper(crash, signal_number)),
                    testing::KilledBySignal(signal_number), "given back")
            << "signal " << signal_number;
}

} // namespace
} // namespace veltrane

#include "platform/hangup.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

} // namespace
} // namespace veltrane

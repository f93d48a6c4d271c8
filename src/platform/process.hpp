#pragma once
// The process services DOS gives a program: the program segment prefix (top
// of memory and the first command-line name parsed into a control block),
// the critical-error vector, the BIOS equipment word, the verify switch, the
// "$"-string output and terminate.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace veltrane {

// What a critical-error handler is told and answers. The answer is R (retry)
// or P (pass the failure back to the caller).
struct CriticalError {
    std::uint8_t code;   // DOS error code 0..0x0C (0 write protected, 2 drive not ready, 4 data error, ...)
    std::uint8_t drive;  // 0 = A:
    bool writing;
};
enum class CriticalAnswer : std::uint8_t { Retry, Pass };
using CriticalErrorHandler = CriticalAnswer (*)(void* context, const CriticalError&);

struct CriticalErrorVector {
    CriticalErrorHandler handler = nullptr;
    void* context = nullptr;
};

// The editor's hangup path, run by its key wait once a hangup is noted
// (platform/hangup.hpp). It ends the process.
struct HangupVector {
    void (*handler)(void* context) = nullptr;
    void* context = nullptr;
};

class ProcessServices {
public:
    virtual ~ProcessServices() = default;

    // PSP offset 2: the paragraph just past the memory the program may use,
    // counted from the buffer's block. 4,096 or more means a full 64 KB.
    std::uint16_t top_of_memory_paragraphs = 0x1000;
    // PSP offset 5Ch: the first command-line name as DOS 29h parsed it.
    std::array<std::uint8_t, 37> command_line_fcb{};
    // The host name of the command-line file exactly as the user typed it.
    std::array<char, 256> command_line_name{};
    // --edit: the options screens are passed over as Enter, Enter and EDIT
    // would, and the end of the file ends the program.
    bool edit_at_once = false;

    // The logo of the first start: whether it is shown, and how long it
    // stays unless a key is pressed. The hosts set them (--no-logo: none).
    bool show_logo = true;
    std::uint16_t logo_pause_ms = 0;

    // INT 24h vector: read and replace.
    CriticalErrorVector critical_error_vector{};
    // The hangup path; none set ends the process at a hangup with status 129.
    HangupVector hangup_vector{};
    // The BIOS equipment word at 0040:0010 (bits 4-5: the video adapter).
    std::uint16_t equipment_word = 0x0020;
    // DOS 2Eh: the verify switch (0 off, 1 on).
    std::uint8_t verify_switch = 0;

    // DOS 09h: writes a "$"-ended string where DOS would (the terminal).
    virtual void print_dollar_string(const char* text) = 0;
    // Writes a line to standard error where the user can read it once the
    // program has ended (a terminal host gives its screen back first).
    virtual void print_error_line(std::string_view text);
    // The DOS terminate: ends the process with the given status.
    [[noreturn]] void terminate(int status)
    {
        end_process(status);
        std::_Exit(status);
    }

protected:
    // The host's way out; it does not return.
    virtual void end_process(int status) = 0;
};

} // namespace veltrane

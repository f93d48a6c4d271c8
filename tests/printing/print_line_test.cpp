// print_lines for the P and PP line commands, the set-up line of other
// printer settings, and the fault timing of the hosts' printers.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buffer/line_store.hpp"
#include "platform/printer_faults.hpp"
#include "printing/print_line.hpp"
#include "screen/display.hpp"
#include "support/fake_platform.hpp"

namespace veltrane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes that reached each printer; a call answers the next status of
// the queue (a fault: the byte is not printed) or a ready printer.
class RecordingPrinter final : public PrinterDevice {
public:
    std::uint8_t print_byte(std::uint8_t unit, std::uint8_t byte) override
    {
        ++calls;
        if (!faults.empty()) {
            const std::uint8_t status = faults.front();
            faults.pop_front();
            if (status != ready)
                return status;
        }
        printed[unit].push_back(byte);
        return ready;
    }
    std::uint8_t initialise(std::uint8_t) override { return ready; }
    std::uint8_t status(std::uint8_t) override { return ready; }

    static constexpr std::uint8_t ready = 0x90;
    // The call-th call (1 = the first) fails with the status.
    void fail_at(int call, std::uint8_t status)
    {
        faults.assign(std::size_t(call - 1), ready);
        faults.push_back(status);
    }

    std::deque<std::uint8_t> faults;  // statuses of the next calls, ready included
    Bytes printed[3];
    int calls = 0;
};

struct Printing : ::testing::Test {
    VideoDevice video;
    test::QueueKeyboard keyboard;
    test::ToneRecorder sound;
    test::StubProcess process;
    test::NoFiles files;
    RecordingPrinter printer;
    Platform platform{video, keyboard, sound, process, files, printer};
    std::unique_ptr<DataArea> data = std::make_unique<DataArea>(DataArea{platform});
    DataArea& d = *data;

    Printing()
    {
        video.set_mode(3);
        identify_display_mode(d);
        set_up_buffer(d.buffer, d.options, 4096);
    }
    void hold(std::string_view text)
    {
        TextBuffer& t = d.buffer.text;
        t.end = std::uint16_t(text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            t.bytes[i] = std::uint8_t(text[i]);
    }
    static Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }
    static Bytes setup() { return {0x12, 0x1B, 0x32, 0x0D, 0x0A}; }
    static Bytes join(Bytes a, const Bytes& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(Printing, PrintLinesLaysOutTabsAndStopsAfterTheCount)
{
    hold("\tab\nxy\nzz\n");
    ASSERT_EQ(print_lines(d, 0, 2), PrintResult::Printed);
    EXPECT_EQ(printer.printed[0], join(setup(), bytes("        ab\r\nxy\r\n")));
}

TEST_F(Printing, PrintLinesFromALaterLineEndsWithTheText)
{
    // The last line has no 0x0A: it still ends with CR LF; a count past the
    // end prints what there is.
    hold("one\ntwo\nthree");
    ASSERT_EQ(print_lines(d, 4, 9), PrintResult::Printed);
    EXPECT_EQ(printer.printed[0], join(setup(), bytes("two\r\nthree\r\n")));
}

TEST_F(Printing, CancelInPrintLinesLeavesTheRestUnprinted)
{
    hold("one\ntwo\nthree\n");
    // The set-up takes 5 calls, "one" CR LF 5 more: the 't' of "two" fails.
    printer.fail_at(11, printer_status::out_of_paper);
    keyboard.type("C");
    EXPECT_EQ(print_lines(d, 0, 3), PrintResult::Cancelled);
    EXPECT_EQ(printer.printed[0], join(setup(), bytes("one\r\n")));
    EXPECT_EQ(sound.tones.back(), "InfoTone");  // the prompt's own tone, after ErrorTone
}

TEST_F(Printing, ChangedSettingsAreSentAgainToTheirUnit)
{
    hold("a\n");
    ASSERT_EQ(print_lines(d, 0, 1), PrintResult::Printed);
    // SET WIDTH 132, SET LPI 8 and SET UNIT 2 change the record: the next
    // line goes to unit 2 after the new set-up.
    d.options.printer_setup = {0x0F, 0x1B, 0x30, 0x0A};
    d.options.printer_unit = {2, 0};
    ASSERT_EQ(print_line(d, space_text), PrintResult::Printed);
    EXPECT_EQ(printer.printed[2], (Bytes{0x0F, 0x1B, 0x30, 0x0D, 0x0A, 0x0D, 0x0A}));
    EXPECT_EQ(printer.printed[0], join(setup(), bytes("a\r\n")));
}

TEST_F(Printing, TabFillersOfAWindowRecordPrintAsBlanks)
{
    const std::uint8_t text[] = {0x09, 0xFF, 0xFF, 'w', 0x0A, 'x'};
    ASSERT_EQ(print_line(d, text), PrintResult::Printed);
    EXPECT_EQ(printer.printed[0], join(setup(), bytes("   w\r\n")));
}

TEST_F(Printing, AFaultOnTheLineFeedSendsTheCarriageReturnAgain)
{
    printer.fail_at(9, printer_status::timeout);  // the line feed after "ab" CR
    keyboard.type("r");  // folded to R
    ASSERT_EQ(print_line(d, bytes("ab\n")), PrintResult::Printed);
    EXPECT_EQ(printer.printed[0], join(setup(), bytes("ab\r\r\n")));
    EXPECT_EQ(sound.tones, (std::vector<std::string>{"ErrorTone", "InfoTone"}));
}

// A UTF-8 text prints é (0x82) and ─ (0xC4) as C3 A9 and E2 94 80; a DOS
// text prints their bytes; the set-up line's bytes go as they are in both.
TEST_F(Printing, CharactersBeyondAsciiGoAsTheTextIsOnTheHost)
{
    const std::uint8_t line[] = {'C', 'a', 'f', 0x82, 0x09, 0xFF, 0xC4, 0x0A};
    struct Case {
        TextEncoding encoding;
        Bytes printed;
    };
    const Case cases[] = {
        {TextEncoding::Utf8, {'C', 'a', 'f', 0xC3, 0xA9, ' ', ' ', 0xE2, 0x94, 0x80}},
        {TextEncoding::Bytes, {'C', 'a', 'f', 0x82, ' ', ' ', 0xC4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.encoding));
        d.printing = {};
        printer.printed[0].clear();
        slot_of(d.files, SlotId::Input).format.encoding = c.encoding;
        d.options.printer_setup = {0x12, 0x1B, 0x82, 0x0A};  // a printer's own code 0x82
        ASSERT_EQ(print_line(d, line), PrintResult::Printed);
        EXPECT_EQ(printer.printed[0], join(join({0x12, 0x1B, 0x82, 0x0D, 0x0A}, c.printed), bytes("\r\n")));
    }
}

// A fault on the second byte of é: R sends that byte again and not the
// first, so the character is whole once; C ends the print after the byte
// that went.
TEST_F(Printing, AFaultInsideACharacterRetriesOnlyTheByteThatFailed)
{
    slot_of(d.files, SlotId::Input).format.encoding = TextEncoding::Utf8;
    hold("a\x82" "b\n");
    printer.fail_at(8, printer_status::out_of_paper);  // set-up 5, 'a', C3, then A9
    keyboard.type("R");
    ASSERT_EQ(print_lines(d, 0, 1), PrintResult::Printed);
    EXPECT_EQ(printer.printed[0], join(setup(), {'a', 0xC3, 0xA9, 'b', 0x0D, 0x0A}));
    EXPECT_EQ(printer.calls, 12);

    printer.printed[0].clear();
    printer.fail_at(3, printer_status::timeout);  // 'a', C3, then A9
    keyboard.type("C");
    EXPECT_EQ(print_lines(d, 0, 1), PrintResult::Cancelled);
    EXPECT_EQ(printer.printed[0], (Bytes{'a', 0xC3}));
}

// The hosts' printers: a fault is in force from its K-th byte and ends
// after N failed calls.
TEST(PrinterFaultClock, FaultsBeginAtTheirByteAndEndAfterTheirFailures)
{
    PrinterFaultClock clock;
    clock.faults.faults[0] = {PrinterFaultKind::Timeout, 3, 2};
    clock.faults.faults[1] = {PrinterFaultKind::Paper, 3, -1};
    clock.faults.count = 2;
    std::string seen;
    for (int call = 0; call < 6; ++call) {
        const std::uint8_t status = clock.failure();
        if (status == 0)
            ++clock.bytes_printed;
        seen += status == 0 ? '.' : (status & printer_status::out_of_paper) ? 'P' : 'T';
    }
    EXPECT_EQ(seen, "..TTPP");
    EXPECT_EQ(PrinterFaultClock::status_of(PrinterFaultKind::Offline) & printer_status::selected, 0);
    EXPECT_NE(PrinterFaultClock::status_of(PrinterFaultKind::Offline) & printer_status::io_error, 0);
}

} // namespace
} // namespace veltrane

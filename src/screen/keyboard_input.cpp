// Keyboard input: the wait for a key, the shift indicators, the scan-code
// tables and the rules that accept or refuse a key. Touch the keyboard, the
// key state and the indicator characters of the KeyLabelLine; read the
// options and the macro records.
#include "screen/keyboard_input.hpp"

#include <algorithm>
#include <string_view>

#include "data_area.hpp"
#include "platform/hangup.hpp"
#include "screen/key_tables.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

namespace {

constexpr std::uint8_t first_slot_entry = 0x29;  // F1 .. F10 give 0x29 .. 0x32
constexpr std::uint8_t last_slot_entry = 0x32;
constexpr std::uint8_t first_macro_entry = 0x64;  // Alt+A is macro 0

struct CursorKeyRow {
    std::uint8_t scan;
    std::uint8_t normal;
    std::uint8_t scrolled;  // with Scroll Lock on
};

constexpr std::array<CursorKeyRow, 16> cursor_keys{{
    {0x47, 0x05, 0x11},  // Home
    {0x48, 0x03, 0x0D},  // Up
    {0x49, 0x0D, 0x0F},  // PgUp
    {0x4B, 0x01, 0x0B},  // Left
    {0x4D, 0x02, 0x0C},  // Right
    {0x4F, 0x15, 0x12},  // End
    {0x50, 0x04, 0x0E},  // Down
    {0x51, 0x0E, 0x10},  // PgDn
    {0x52, 0x13, 0x00},  // Ins
    {0x53, 0x14, 0x00},  // Del
    {0x73, 0x07, 0x00},  // Ctrl+Left
    {0x74, 0x08, 0x00},  // Ctrl+Right
    {0x75, 0x17, 0x00},  // Ctrl+End
    {0x76, 0x10, 0x10},  // Ctrl+PgDn
    {0x77, 0x06, 0x00},  // Ctrl+Home
    {0x84, 0x0F, 0x0F},  // Ctrl+PgUp
}};

// The letter keys' rows of scan codes, for Alt+A .. Alt+Z.
struct LetterRow {
    std::uint8_t first_scan;
    std::string_view letters;
};
constexpr std::array<LetterRow, 3> letter_rows{{
    {0x10, "QWERTYUIOP"},
    {0x1E, "ASDFGHJKL"},
    {0x2C, "ZXCVBNM"},
}};

constexpr ScanCodeTable build_scan_code_table(bool scroll_lock)
{
    ScanCodeTable table{};
    auto set = [&table](int scan, int entry) {
        table[std::size_t(scan - first_table_scan)] = std::uint8_t(entry);
    };
    for (const CursorKeyRow& row : cursor_keys)
        set(row.scan, scroll_lock ? row.scrolled : row.normal);
    // F1..F10, then with Shift, Ctrl and Alt: four runs of ten.
    constexpr std::array<int, 4> function_runs{0x3B, 0x54, 0x5E, 0x68};
    for (int run = 0; run < 4; ++run)
        for (int key = 0; key < 10; ++key)
            set(function_runs[std::size_t(run)] + key, first_slot_entry + 10 * run + key);
    for (const LetterRow& row : letter_rows)
        for (std::size_t i = 0; i < row.letters.size(); ++i)
            set(row.first_scan + int(i), first_macro_entry + (row.letters[i] - 'A'));
    // Alt+1 .. Alt+9, Alt+0: macros 26 .. 35.
    for (int digit = 0; digit < 10; ++digit)
        set(0x78 + digit, first_macro_entry + 26 + digit);
    return table;
}

} // namespace

constexpr std::array<ScanCodeTable, 2> scan_code_tables{
    build_scan_code_table(false),
    build_scan_code_table(true),
};

static_assert(scan_code_tables[0][0x1E - first_table_scan] == 0x64);  // Alt+A
static_assert(scan_code_tables[0][0x2C - first_table_scan] == 0x64 + 25);  // Alt+Z
static_assert(scan_code_tables[1][0x81 - first_table_scan] == 0x87);  // Alt+0
static_assert(scan_code_tables[0][0x71 - first_table_scan] == 0x50);  // Alt+F10

namespace {

constexpr MessageString label_line_text = screen_text(ScreenText::KeyLabelLine);

struct Indicator {
    std::uint8_t bit;
    char letter;
    std::size_t byte;
};
constexpr std::array<Indicator, 4> indicators{{
    {shift_bit::caps_lock, 'C', byte_of_column(label_line_text, 77)},
    {shift_bit::num_lock, 'N', byte_of_column(label_line_text, 78)},
    {shift_bit::scroll_lock, 'S', byte_of_column(label_line_text, 79)},
    {shift_bit::insert, 'I', byte_of_column(label_line_text, 80)},
}};
static_assert(indicators[3].byte + 1 == label_line_text.size() - 1);

void write_indicators(MessageLineState& message, std::uint8_t shift)
{
    for (const Indicator& i : indicators)
        message.key_label_line[i.byte] = (shift & i.bit) != 0 ? i.letter : ' ';
}

// Blocks in the keyboard service, never spinning: it returns when a key
// waits, the shift state differs from the one last seen or a hangup is noted.
void wait_for_key(DataArea& data)
{
    KeyState& keys = data.screen.keys;
    // Never inside a file service's prompt (a HangupAnswer marks one): the
    // slots and the host's files are between two steps there.
    const bool may_idle = keys.idle_work != nullptr && keys.hangup_answer == 0;
    if (may_idle && keys.keys_since_idle_work >= idle_work_keys) {
        keys.keys_since_idle_work = 0;  // keys that never pause still get it every so often
        keys.idle_work(data);
    }
    while (!poll_shift_state(data) && !hangup_noted()) {
        data.platform.video.present();
        // Idle work waits for a pause after the keys; once it has run the
        // wait blocks again without a time, so idle costs nothing.
        if (may_idle && keys.keys_since_idle_work != 0) {
            KeyboardDevice& keyboard = data.platform.keyboard;
            const std::uint8_t shift = keyboard.shift_state;
            if (!keyboard.wait_for_key_or_time(idle_work_delay_ms) &&
                keyboard.shift_state == shift && !hangup_noted()) {
                keys.keys_since_idle_work = 0;
                keys.idle_work(data);
            }
            continue;
        }
        data.platform.keyboard.wait_for_input(keys.last_shift);
    }
}

bool accept_macro_key(DataArea& data, std::size_t number, Key& key)
{
    if (load_le16(data.options.macro_count) == 0 || number >= data.options.macros.size())
        return false;
    data.screen.keys.current_macro = std::uint8_t(number);
    const std::uint8_t type = data.options.macros[number].bytes[macro_byte::type];
    if ((type & macro_type::defined) == 0)
        return false;
    const bool text = (type & macro_type::kind_bits) == (macro_type::text & macro_type::kind_bits);
    key = code_key(text ? KeyCode::TextMacro : KeyCode::FileMacro);
    return true;
}

bool accept_function_key(ScreenState& screen, std::uint8_t entry, Key& key)
{
    const int slot = (entry - 0x28) + keys_per_set * screen.keys.current_key_set;
    const KeySlot found = find_key_slot(screen, slot);
    if (found.empty || (found.action->flags & key_flag::enabled) == 0)
        return false;
    key = code_key(slot_key_code(slot));
    return true;
}

// A key without a character, by its scan code.
bool accept_scan_code(DataArea& data, std::uint8_t scan, Key& key)
{
    if (scan < first_table_scan || scan > last_table_scan)
        return false;
    const bool scroll_lock = (data.screen.keys.last_shift & shift_bit::scroll_lock) != 0;
    const std::uint8_t entry = scan_code_tables[scroll_lock ? 1 : 0][scan - first_table_scan];
    if (entry == 0)
        return false;
    if (entry < first_slot_entry) {
        key = code_key(KeyCode(entry));
        return true;
    }
    if (entry >= first_macro_entry)
        return accept_macro_key(data, entry - first_macro_entry, key);
    if (entry <= last_slot_entry)
        return accept_function_key(data.screen, entry, key);
    return false;  // function keys with Shift, Ctrl or Alt
}

bool accept_key(DataArea& data, BiosKey pair, Key& key)
{
    if (pair == paste_key) {
        key = code_key(KeyCode::Paste);
        return true;
    }
    if (pair.character == 0)
        return accept_scan_code(data, pair.scan, key);
    if (pair.character == 0x08) {
        key = code_key(KeyCode::Backspace);
        return true;
    }
    return accept_character(data, pair.character, key);
}

// The next character of the paste being typed; false when none is left.
bool next_pasted_key(DataArea& data, Key& key)
{
    PasteTyping& typing = data.screen.keys.paste_typing;
    const PasteArea& paste = data.platform.keyboard.paste;
    while (typing.next != typing.end) {
        const std::uint8_t byte = paste.bytes[typing.next++];
        // A Backspace byte would take text away: it is refused as text.
        if (byte != 0x08 && accept_character(data, byte, key)) {
            key.pasted = true;
            return true;
        }
        ++typing.refused;
    }
    if (typing.refused != 0)
        play(data, Service::ClickLow);
    typing.refused = 0;
    return false;
}

// A hangup at a key wait: the hangup path runs here unless a prompt inside
// a file service (or the path itself) is waiting, which gets its answer.
Key hangup_reply(DataArea& data)
{
    ProcessServices& process = data.platform.process;
    if (data.screen.keys.hangup_answer == 0) {
        if (process.hangup_vector.handler != nullptr)
            process.hangup_vector.handler(process.hangup_vector.context);
        process.terminate(hangup_exit_status);
    }
    return character_key(data.screen.keys.hangup_answer);
}

} // namespace

bool accept_character(const DataArea& data, std::uint8_t character, Key& key)
{
    // These bytes mean something in the buffer and in stored texts.
    if (character == 0x1A || character == 0x0A || character == 0xFF)
        return false;
    const std::uint8_t switches = data.options.edit_switches;
    if (character >= 0x80 && (switches & edit_switch::extend_ascii) == 0)
        return false;
    const bool upper = (switches & edit_switch::upper_case) != 0;
    key = character_key(upper ? fold_upper(character) : character);
    return true;
}

void begin_paste_typing(DataArea& data, bool first_line_only)
{
    const PasteArea& paste = data.platform.keyboard.paste;
    PasteTyping& typing = data.screen.keys.paste_typing;
    std::uint32_t end = paste.length;
    if (first_line_only)
        for (std::uint32_t at = 0; at < paste.length; ++at)
            if (paste.bytes[at] == pasted_line_end) {
                end = at;
                break;
            }
    typing = PasteTyping{0, end, paste.left_out};
}

void end_paste_typing(DataArea& data)
{
    data.screen.keys.paste_typing = PasteTyping{};
}

Key read_key(DataArea& data)
{
    if (Key pasted; next_pasted_key(data, pasted))
        return pasted;
    for (;;) {
        wait_for_key(data);
        if (hangup_noted())
            return hangup_reply(data);
        const BiosKey pair = data.platform.keyboard.read_key();
        if (data.screen.keys.keys_since_idle_work < idle_work_keys)
            ++data.screen.keys.keys_since_idle_work;
        clear_message(data);  // every message goes with the next keystroke, refused or not
        poll_shift_state(data);
        Key key;
        if (accept_key(data, pair, key))
            return key;
        play(data, Service::ClickLow);
    }
}

HangupAnswer::HangupAnswer(DataArea& area, std::uint8_t reply)
    : data(area), before(area.screen.keys.hangup_answer)
{
    data.screen.keys.hangup_answer = reply;
}

HangupAnswer::~HangupAnswer()
{
    data.screen.keys.hangup_answer = before;
}

void flush_keys(DataArea& data)
{
    KeyboardDevice& keyboard = data.platform.keyboard;
    BiosKey waiting{};
    while (keyboard.key_waiting(waiting))
        keyboard.read_key();
}

bool poll_shift_state(DataArea& data)
{
    KeyboardDevice& keyboard = data.platform.keyboard;
    if (keyboard.shift_state != data.screen.keys.last_shift) {
        data.screen.keys.last_shift = keyboard.shift_state;
        write_indicators(data.screen.message, keyboard.shift_state);
        redraw_indicators(data);
    }
    BiosKey waiting{};
    return keyboard.key_waiting(waiting);
}

void insert_state_off(DataArea& data)
{
    data.platform.keyboard.shift_state &= std::uint8_t(~shift_bit::insert);
    poll_shift_state(data);
}

void lock_states_off(DataArea& data)
{
    constexpr std::uint8_t locks = shift_bit::num_lock | shift_bit::scroll_lock;
    data.platform.keyboard.shift_state &= std::uint8_t(~locks);
    poll_shift_state(data);
}

void fold_range_upper(std::span<std::uint8_t> text)
{
    std::ranges::transform(text, text.begin(), fold_upper);
}

void fold_range_lower(std::span<std::uint8_t> text)
{
    std::ranges::transform(text, text.begin(), fold_lower);
}

} // namespace veltrane

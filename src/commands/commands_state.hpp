#pragma once
// The command line's records: the command line, its recall ring and the token list that the
// command handlers read; the search and status records join them here.
#include <array>
#include <cstddef>
#include <cstdint>

#include "buffer/records.hpp"

namespace veltrane {

constexpr std::uint8_t command_field_size = 70;  // entry field positions: 69 characters and 0x0A

// One word found by tokenize: where it starts in the text that was split, and its length.
struct TokenWord {
    std::uint16_t start = 0;   // offset from the first byte of the split text
    std::uint16_t length = 0;  // bytes, delimiters not counted
};

constexpr std::size_t token_list_words = 8;

// The words of one split line. Words after the eighth are not seen; pairs
// beyond the count stay zero.
struct TokenList {
    std::uint16_t count = 0;                          // 0..8
    std::array<TokenWord, token_list_words> words{};  // words[0] is word 1
};
static_assert(sizeof(TokenList) == 34);

constexpr std::size_t recall_entries = 4;

// One saved command; length 0 marks an empty entry.
struct RecallEntry {
    std::uint16_t length = 0;                             // 0x0A included
    std::array<std::uint8_t, command_field_size> text{};  // the field's bytes as typed
};

// The four most recent commands, entry 1 (entries[0]) the newest.
struct CommandRecall {
    std::array<RecallEntry, recall_entries> entries{};
    std::uint8_t position = 0;  // 0 a new command; k: the field was loaded from entry k
};

// Bits of SearchState::flags.
namespace search_flag {
constexpr std::uint8_t search_defined = 0x80;
constexpr std::uint8_t change_defined = 0x40;
constexpr std::uint8_t last_valid = 0x20;
constexpr std::uint8_t from_cursor = 0x10;
constexpr std::uint8_t count_all = 0x08;
constexpr std::uint8_t explicit_columns = 0x04;
constexpr std::uint8_t upward = 0x02;
constexpr std::uint8_t changing = 0x01;
} // namespace search_flag

constexpr std::uint8_t search_argument_size = 40;

// A search or change argument: its length, its text and a closing 0x0A.
struct SearchArgument {
    std::uint16_t length = 0;
    std::array<std::uint8_t, search_argument_size + 1> text{};
};

// The arguments and the progress of SEARCH and CHANGE, kept for the whole run.
struct SearchState {
    std::uint8_t flags = 0;            // search_flag bits
    std::uint16_t remaining = 0;       // occurrences still to find
    std::uint16_t found_count = 0;     // occurrences counted in one scan
    std::uint16_t last_line = 0;       // line start of the last occurrence
    std::uint16_t last_position = 0;   // its first character
    bool last_replaced = false;        // the last occurrence is the last replacement
    std::uint8_t left_column = 0;      // below 2: no left limit
    std::uint8_t right_column = 0;     // 0 or 140: no right limit
    SearchArgument search{};
    SearchArgument change{};
    std::uint8_t change_flags = 0;     // from_cursor, count_all and upward of search_flag
    std::uint16_t remaining_changes = 0;
    std::uint16_t changes_made = 0;
    // The found text to show again once the command line has drawn its window after the
    // command or key that found it; 0 rows: none.
    std::uint8_t found_row = 0;
    std::uint8_t found_position = 0;
    std::uint16_t found_length = 0;
};

struct CommandState {
    LineRecord command_line{};  // row 24 while the command line is active; 70 positions in use
    CommandRecall recall{};     // empty at start, kept for the whole run
    TokenList tokens{};         // the words of the command being run, split from command_line
    LineRecord scale_line{};    // the ScaleLine that COLUMN puts in the window; fixed, never pooled
    LineRecord ruler_scale{};   // TABS and MASK: the plain scale of row 24
    LineRecord ruler_line{};    // TABS and MASK: the line edited on row 25
    SearchState search{};       // the SEARCH and CHANGE arguments, kept across files
};

} // namespace veltrane

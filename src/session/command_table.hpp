#pragma once
// The command words and their handlers. Looked up with find_table_row (commands/tokenize.hpp)
// after the command word has been folded to upper case.
#include <algorithm>
#include <array>
#include <string_view>

#include "commands/command_handlers.hpp"
#include "commands/tokenize.hpp"
#include "files/file_commands.hpp"

namespace veltrane {

// A command word and its handler.
struct CommandRow {
    std::string_view name;  // upper case, 9 bytes at most
    RowKind kind;           // RowKind::Command in every row
    CommandHandler run;     // called with the shared TokenList filled
};

constexpr std::size_t command_count = 41;

// The first row whose name begins with the typed word wins, so order is behaviour and the
// table is never sorted: BOTTOM above BOUNDS makes B and BO mean BOTTOM; CD above CHANGED
// makes C mean CD; SD above SEARCHD and SET makes S mean SD and SE mean SEARCHD; TOP above
// TABS makes T mean TOP; UP above UNDO makes U mean UP and RIGHT above REDO makes R mean RIGHT.
constexpr std::array<CommandRow, command_count> command_table{{
    {"BOTTOM", RowKind::Command, cmd_bottom},
    {"BOUNDS", RowKind::Command, cmd_bounds},
    {"CD", RowKind::Command, cmd_changed},
    {"CHANGED", RowKind::Command, cmd_changed},
    {"CU", RowKind::Command, cmd_changeu},
    {"CHANGEU", RowKind::Command, cmd_changeu},
    {"CF", RowKind::Command, cmd_changef},
    {"CHANGEF", RowKind::Command, cmd_changef},
    {"CL", RowKind::Command, cmd_changel},
    {"CHANGEL", RowKind::Command, cmd_changel},
    {"COLUMN", RowKind::Command, cmd_column},
    {"DOWN", RowKind::Command, cmd_down},
    {"END", RowKind::Command, cmd_end},
    {"ECLOSE", RowKind::Command, cmd_eclose},
    {"EOPEN", RowKind::Command, cmd_eopen},
    {"FILES", RowKind::Command, cmd_files},
    {"GET", RowKind::Command, cmd_get},
    {"LEFT", RowKind::Command, cmd_left},
    {"LINENO", RowKind::Command, cmd_lineno},
    {"MERGE", RowKind::Command, cmd_merge},
    {"MASK", RowKind::Command, cmd_mask},
    {"MACRO", RowKind::Command, cmd_macro},
    {"MARGIN", RowKind::Command, cmd_margin},
    {"NEXT", RowKind::Command, cmd_next},
    {"PUT", RowKind::Command, cmd_put},
    {"QUIT", RowKind::Command, cmd_quit},
    {"RIGHT", RowKind::Command, cmd_right},
    {"SD", RowKind::Command, cmd_searchd},
    {"SEARCHD", RowKind::Command, cmd_searchd},
    {"SU", RowKind::Command, cmd_searchu},
    {"SEARCHU", RowKind::Command, cmd_searchu},
    {"SF", RowKind::Command, cmd_searchf},
    {"SEARCHF", RowKind::Command, cmd_searchf},
    {"SL", RowKind::Command, cmd_searchl},
    {"SEARCHL", RowKind::Command, cmd_searchl},
    {"SET", RowKind::Command, cmd_set},
    {"TOP", RowKind::Command, cmd_top},
    {"TABS", RowKind::Command, cmd_tabs},
    {"UP", RowKind::Command, cmd_up},
    // Added last so that every shorter word keeps the row it had: U is still UP.
    {"UNDO", RowKind::Command, cmd_undo},
    {"REDO", RowKind::Command, cmd_redo},
}};
static_assert(names_fit(command_table, 9));
static_assert(std::ranges::all_of(command_table, [](const CommandRow& row) {
    return row.kind == RowKind::Command;
}));

} // namespace veltrane

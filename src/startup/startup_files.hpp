#pragma once
// What the start-up screens do with files: the file fields' validators, the
// conflict check of the file options, the profile file, begin_editing and
// the checkpoint of the start-up state. The slots and their DOS calls are
// the file layer's (files/file_slots.hpp).
#include <cstdint>
#include <span>

#include "files/files_state.hpp"
#include "screen/key_result.hpp"
#include "startup/startup_state.hpp"

namespace veltrane {

struct DataArea;

// --- names (startup_names.cpp)
enum class ParseOutcome : std::uint8_t { Unique, Wild, BadDrive, InvalidName };
// Parses the field's text into the slot's block as the command line parses a
// file name: a plain 8.3 name (a host name that is not one is typed as its
// alias), blank or not 8.3 is InvalidName; the drive is resolved at once (0
// becomes the default drive), so that a later change of the default disk
// cannot move the file.
ParseOutcome parse_field_name(DataArea& data, FieldId field, FileSlot& slot);
// Shows the message of a refused name; true for a unique name.
bool accept_unique_name(DataArea& data, ParseOutcome outcome);
// The slot's formatted name into the field, marked changed or not.
void show_slot_name(DataArea& data, FieldId field, const FileSlot& slot, bool changed);
// Drive, name and extension blank, status 0.
void clear_slot_name(FileSlot& slot);
// Whether two blocks name one file: same drive (0 taken as the default
// drive), name and extension, or the host's one file under two names.
bool same_file(DataArea& data, const FileControlBlock& a, const FileControlBlock& b);
bool has_extension(const FileControlBlock& fcb, std::span<const char, 3> extension);
// DOS 11h for the block, with the MERGE slot's storage as transfer area.
bool file_exists(DataArea& data, FileSlot& slot);

// --- the Primary Options file fields (primary_files.cpp)
// The size beside an accepted input: seven digits in the first seven of the
// 8 places (a blank stays before "Bytes"), an eighth digit in the last, and
// "********" for a size of nine digits. Nothing goes past the places.
void format_file_size(std::uint32_t size, std::span<char, 8> places);
bool check_input_field(DataArea& data, FieldId field);
bool check_output_field(DataArea& data, FieldId field);
bool check_list_field(DataArea& data, FieldId field);
// Keeps the file options consistent with the files chosen and enables EDIT
// when editing can begin.
void check_conflicts(DataArea& data);
// Clears the file fields and their slots; LIST FILES shows its specification.
void init_file_fields(DataArea& data);
// The command-line file into the INPUT slot and field, marked changed.
void take_command_line_file(DataArea& data);
// --edit with a file that does not exist: its name moves from the INPUT
// field to the OUTPUT field, both marked changed, so that it is begun as a
// new file.
void name_missing_input_as_output(DataArea& data);
// After a recycle the last output (or the input it replaced) is the next
// input: kept in the MERGE slot's block while the fields are emptied, then
// put into the INPUT slot and field, marked changed.
void keep_last_output(DataArea& data);
void take_kept_output(DataArea& data);

// --- the profile file (profile_file.cpp)
bool read_profile(DataArea& data, FieldId field);
// The profile named from a file's extension (PRF without one), read at once.
void propose_profile(DataArea& data, const FileSlot& from);
void write_profile(DataArea& data);

// --- begin_editing (begin_editing.cpp): 2 when editing can begin, 1 when not.
KeyResult begin_editing(DataArea& data);

// --- the checkpoint file (checkpoint.cpp)
void write_checkpoint(DataArea& data);
[[nodiscard]] bool restore_checkpoint(DataArea& data);
void delete_checkpoint(DataArea& data);

} // namespace veltrane

// The profile file: reading it when the PROFILE FILE field is accepted (its
// values checked before they are used), the name proposed from a file's
// extension, and writing it when editing begins, through a temporary file
// that replaces the old profile only once it is complete.
#include <array>
#include <cstring>

#include "data_area.hpp"
#include "files/file_slots.hpp"
#include "files/small_files.hpp"
#include "screen/display.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "startup/options_screens.hpp"
#include "startup/options_texts.hpp"
#include "startup/profile_check.hpp"
#include "startup/profile_screens.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

constexpr std::array<char, 3> tmp_extension{'T', 'M', 'P'};
constexpr std::array<char, 3> prf_extension{'P', 'R', 'F'};

FileSlot& slot(DataArea& data, SlotId id)
{
    return slot_of(data.files, id);
}

void put_text_at(DataArea& data, int row, int column, MessageString text)
{
    set_cursor(data, row, column);
    put_string(data, text);
}

std::span<std::uint8_t> bytes_of(ProfileOptions& options)
{
    return {reinterpret_cast<std::uint8_t*>(&options), sizeof options};
}

bool defined(const FileSlot& s)
{
    return (s.status & slot_status::defined) != 0;
}

// The profile must not be a file this run reads or writes: the input, the
// output (also as the name.TMP that replaces the input) or the checkpoint.
bool names_an_edit_file(DataArea& data, const FileControlBlock& profile)
{
    const FileSlot& input = slot(data, SlotId::Input);
    const FileSlot& output = slot(data, SlotId::Output);
    if (defined(input) && same_file(data, profile, input.fcb))
        return true;
    if (defined(output) && same_file(data, profile, output.fcb))
        return true;
    FileControlBlock temporary = defined(input) ? input.fcb : output.fcb;
    std::copy(tmp_extension.begin(), tmp_extension.end(), temporary.extension.begin());
    if ((defined(input) || defined(output)) && same_file(data, profile, temporary))
        return true;
    FileControlBlock checkpoint = slot(data, SlotId::Checkpoint).fcb;
    checkpoint.drive = 0;
    return same_file(data, profile, checkpoint);
}

// Reads into a copy, so that a failed read changes no option. False after a
// disk error answered P.
bool read_image(DataArea& data, FileSlot& profile, ProfileOptions& image)
{
    image = data.options;
    return !read_small_file(data, profile, profile.fcb, bytes_of(image).first(profile_full_size))
                .passed;
}

void refuse_unreadable(DataArea& data, FileSlot& profile)
{
    profile.status = 0;  // never written over in this run
    show_error(data, startup_message(StartupMessage::ProfileUnreadable));
}

void take_profile(DataArea& data, ProfileOptions& image)
{
    if (load_le16(image.macro_count) == 0)
        image.macros = {};
    const bool repaired = repair_profile_options(image, data.startup.default_options);
    data.options = image;
    refresh_profile_fields(data);
    refresh_tabs_mask_fields(data);
    if (repaired)
        show_info(data, startup_message(StartupMessage::ProfileDamaged));
    check_conflicts(data);
    put_text_at(data, 11, 43, primary_text::profile_read);
    redraw_message_line(data);
}

// A name beside the profile's, on its drive, for the new image until it is complete.
FileControlBlock temporary_block(const FileSlot& profile)
{
    FileControlBlock block{};
    block.drive = profile.fcb.drive;
    std::memcpy(block.name.data(), "$$PROF$$", 8);
    std::memcpy(block.extension.data(), "$$$", 3);
    return block;
}

// The options are the built-in defaults and no macro is defined.
bool holds_defaults(const DataArea& data)
{
    const ProfileOptions& options = data.options;
    return load_le16(options.macro_count) == 0 &&
           std::memcmp(&options, data.startup.default_options.data(),
                       data.startup.default_options.size()) == 0;
}

void wait_after(DataArea& data, StartupMessage message)
{
    show_error(data, startup_message(message));
    (void)read_key(data);
}

// Creates, fills and closes the temporary file; false after any failure
// (its message shown), with the temporary file removed.
bool write_temporary(DataArea& data, FileSlot& profile, FileControlBlock& block)
{
    FileServices& dos = data.platform.files;
    begin_dos_call(data, profile);
    (void)dos.remove(block);
    const std::uint8_t created = dos.create(block);
    if (took_pending_error(data))
        return false;
    if (created != 0) {
        wait_after(data, StartupMessage::DirectoryFullProfile);
        return false;
    }
    const bool macros = load_le16(data.options.macro_count) != 0;
    const std::uint16_t size = macros ? profile_full_size : profile_options_size;
    const SmallFileWrite written = write_small_file(data, block, bytes_of(data.options).first(size));
    const bool closed = dos.close(block) == 0;
    const bool passed = written.passed || took_pending_error(data);
    if (written.whole && closed && !passed)
        return true;
    (void)dos.remove(block);
    (void)took_pending_error(data);
    if (!passed)
        wait_after(data, StartupMessage::DisketteFullProfile);
    return false;
}

} // namespace

bool read_profile(DataArea& data, FieldId field)
{
    FileSlot& profile = slot(data, SlotId::Profile);
    const LineRecord& line = field_line(data, field);
    if ((line.flags & line_flag::erase) != 0 || field_text(data, field).empty()) {
        set_field_text(data, field, {}, false);
        draw_field(data, field);
        clear_slot_name(profile);
        return true;
    }
    field_line(data, field).flags = 0;
    if (!accept_unique_name(data, parse_field_name(data, field, profile))) {
        profile.status = 0;
        return false;
    }
    if (names_an_edit_file(data, profile.fcb)) {
        profile.status = 0;
        show_error(data, startup_message(StartupMessage::ProfileIsEditFile));
        return false;
    }
    profile.status = slot_status::defined;
    begin_dos_call(data, profile);
    const std::uint8_t opened = data.platform.files.open_for_reading(profile.fcb);
    if (took_pending_error(data)) {
        refuse_unreadable(data, profile);
        return false;
    }
    if (opened != 0) {
        profile.status |= slot_status::new_file;
        put_text_at(data, 11, 43, primary_text::new_profile);
        return true;
    }
    // Only a file of a profile's two sizes is one; any other is never read
    // as options, nor written over.
    const std::uint32_t size = block_file_size(profile.fcb);
    if (size != profile_options_size && size != profile_full_size) {
        (void)data.platform.files.close(profile.fcb);
        (void)took_pending_error(data);
        profile.status = 0;
        show_error(data, startup_message(StartupMessage::NotAProfile));
        return false;
    }
    ProfileOptions image{};
    if (!read_image(data, profile, image)) {
        refuse_unreadable(data, profile);
        return false;
    }
    take_profile(data, image);
    return true;
}

void propose_profile(DataArea& data, const FileSlot& from)
{
    FileSlot& profile = slot(data, SlotId::Profile);
    profile.fcb.drive = from.fcb.drive;
    profile.fcb.name.fill(' ');
    if (from.fcb.extension[0] == ' ')
        std::copy(prf_extension.begin(), prf_extension.end(), profile.fcb.name.begin());
    else
        std::copy(from.fcb.extension.begin(), from.fcb.extension.end(), profile.fcb.name.begin());
    std::copy(prf_extension.begin(), prf_extension.end(), profile.fcb.extension.begin());
    show_slot_name(data, FieldId::ProfileFile, profile, true);
    (void)read_profile(data, FieldId::ProfileFile);
}

void write_profile(DataArea& data)
{
    FileSlot& profile = slot(data, SlotId::Profile);
    if (!defined(profile) || names_an_edit_file(data, profile.fcb))
        return;
    const bool new_profile = (profile.status & slot_status::new_file) != 0;
    if (new_profile && holds_defaults(data))
        return;  // a new profile only for options or macros of one's own
    FileControlBlock block = temporary_block(profile);
    if (write_temporary(data, profile, block)) {
        FileServices& dos = data.platform.files;
        begin_dos_call(data, profile);
        if (!new_profile) {
            (void)dos.replace(block, profile.fcb, nullptr);
            data.files.pending_disk_error = 0;
            return;
        }
        std::array<std::uint8_t, 37> rename{};
        std::memcpy(rename.data(), &block, 12);
        rename[16] = profile.fcb.drive;
        std::copy(profile.fcb.name.begin(), profile.fcb.name.end(), rename.begin() + 17);
        std::copy(profile.fcb.extension.begin(), profile.fcb.extension.end(), rename.begin() + 25);
        const std::uint8_t renamed = dos.rename(rename);
        const bool passed = took_pending_error(data);
        if (renamed != 0 || passed) {
            begin_dos_call(data, profile);
            (void)dos.remove(block);
            (void)took_pending_error(data);
            wait_after(data, StartupMessage::ProfileNotWritten);
        }
    }
    data.files.pending_disk_error = 0;
}

} // namespace veltrane

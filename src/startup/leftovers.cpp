// The leftovers of an earlier run at start: the questions and messages that
// name the file left behind, and giving a missing input its text back.
// Touches the slots' names and the MERGE slot's storage (for the lookups).
#include "startup/leftovers.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "files/file_slots.hpp"
#include "files/recovery_image.hpp"
#include "screen/message_line.hpp"
#include "startup/options_texts.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

// Each text is built around the names; {Y or N} questions end with the
// arrow and a blank like every question of the start-up.
constexpr std::string_view left_asks = " was left by an earlier run. OVER WRITE it?  {Y or N} \x10 ";
constexpr std::string_view left_kept = " kept. Name another OUTPUT FILE to EDIT.";
constexpr std::string_view missing_is = " is missing; ";
constexpr std::string_view missing_asks = " holds its text. Rename?  {Y or N} \x10 ";
constexpr std::string_view missing_kept = " NOT found; the text stays in ";
constexpr std::string_view image_asks = " has unsaved changes of a run that ended. RECOVER?  {Y or N} \x10 ";
constexpr std::string_view image_damaged = "'s recovery image is damaged or not ours: removed.";
constexpr std::string_view image_refused = "'s recovery image removed.";
constexpr std::string_view image_rebuilt = "Recovered as ";
constexpr std::string_view image_rebuilt_rest = "; the input is unchanged.";
constexpr std::string_view image_failed = "Recovery FAILED: the image is kept for another try.";
constexpr std::string_view hangup_left = "A hangup saved the text in ";
constexpr std::size_t path_shown = 40;  // a longer path is shown by its end
// Row 25 takes 80 columns; a name is 14 at most, an error's prefix takes 7.
constexpr std::size_t longest_name = 14;
static_assert(longest_name + left_asks.size() <= 80 && 7 + longest_name + left_kept.size() <= 80);
static_assert(2 * longest_name + missing_is.size() + missing_asks.size() <= 80);
static_assert(7 + 2 * longest_name + missing_kept.size() + 1 <= 80);
static_assert(longest_name + image_asks.size() <= 80 && 7 + longest_name + image_damaged.size() <= 80);
static_assert(image_rebuilt.size() + path_shown + image_rebuilt_rest.size() <= 80);
static_assert(hangup_left.size() + path_shown + 1 <= 80);

// "A:NOTES.TMP": the slot's name without the field's padding.
struct ShortShownName {
    std::array<std::uint8_t, 15> bytes{};
    std::string_view view() const
    {
        const char* text = reinterpret_cast<const char*>(bytes.data());
        std::string_view name(text, std::strlen(text));
        return name.substr(0, name.find_last_not_of(' ') + 1);
    }
};

ShortShownName shown_name(const FileSlot& slot)
{
    ShortShownName name;
    format_slot_name(slot, name.bytes);
    return name;
}

// The longest text: two names of 14 and the longest words around them.
using LeftoverText = BuiltText<100>;

bool ask_yes(DataArea& data, MessageString question)
{
    for (;;) {
        const std::uint8_t reply = ask_reply(data, question);
        if (reply == 'Y' || reply == 'N')
            return reply == 'Y';
    }
}

// A host path as the messages show it: its last path_shown bytes.
std::string_view shown_path(const std::array<char, 4096>& path)
{
    const std::string_view text(path.data(), std::strlen(path.data()));
    return text.size() <= path_shown ? text : text.substr(text.size() - path_shown);
}

void offer_image(DataArea& data, const ShortShownName& name, const RecoveryImageHeader& header)
{
    LeftoverText question;
    question.put(name.view()).put(image_asks).put("\n");
    if (!ask_yes(data, question.view())) {
        refuse_recovery_image(data, header);
        LeftoverText removed;
        removed.put(name.view()).put(image_refused).put("\n");
        show_info(data, removed.view());
        return;
    }
    std::array<char, 4096> path{};
    if (!rebuild_from_image(data, header, path)) {
        show_error(data, LeftoverText{}.put(image_failed).put("\n").view());
        return;
    }
    LeftoverText rebuilt;
    rebuilt.put(image_rebuilt).put(shown_path(path)).put(image_rebuilt_rest).put("\n");
    show_info(data, rebuilt.view());
}

// The slot's name with the extension TMP, as the output of END names it.
FileSlot temporary_of(const FileSlot& slot)
{
    FileSlot temporary{};
    temporary.fcb.drive = slot.fcb.drive;
    temporary.fcb.name = slot.fcb.name;
    std::ranges::copy(temporary_output_extension, temporary.fcb.extension.begin());
    return temporary;
}

// name.TMP becomes the input's name again, never over a file of that name.
bool rename_back(DataArea& data, const FileSlot& temporary, const FileSlot& input)
{
    std::array<std::uint8_t, 37> block{};
    std::memcpy(block.data(), &temporary.fcb, block.size());
    block[16] = block[0];
    std::ranges::copy(input.fcb.name, block.begin() + 17);
    std::ranges::copy(input.fcb.extension, block.begin() + 25);
    begin_dos_call(data, input);
    const std::uint8_t result = data.platform.files.rename(block);
    return !took_pending_error(data) && result == 0;
}

} // namespace

bool ask_leftover_output(DataArea& data, const FileSlot& output)
{
    const ShortShownName name = shown_name(output);
    LeftoverText question;
    question.put(name.view()).put(left_asks).put("\n");
    if (ask_yes(data, question.view()))
        return true;
    LeftoverText kept;
    kept.put(name.view()).put(left_kept).put("\n");
    show_error(data, kept.view());
    return false;
}

MissingInput offer_leftover_input(DataArea& data, FileSlot& input)
{
    FileSlot temporary = temporary_of(input);
    if (!file_exists(data, temporary))
        return MissingInput::NoLeftover;
    const ShortShownName name = shown_name(input);
    const ShortShownName held = shown_name(temporary);
    LeftoverText question;
    question.put(name.view()).put(missing_is).put(held.view()).put(missing_asks).put("\n");
    if (ask_yes(data, question.view()) && rename_back(data, temporary, input) &&
        file_exists(data, input))
        return MissingInput::Restored;
    LeftoverText kept;
    kept.put(name.view()).put(missing_kept).put(held.view()).put(".\n");
    show_error(data, kept.view());
    return MissingInput::Kept;
}

void offer_recovery(DataArea& data, FileSlot& keyed)
{
    set_up_buffer(data.buffer, data.options, data.platform.process.top_of_memory_paragraphs);
    const ShortShownName name = shown_name(keyed);
    RecoveryImageHeader header{};
    switch (read_recovery_image(data, keyed, header)) {
    case ImageState::Good:
        offer_image(data, name, header);
        return;
    case ImageState::Damaged:
        show_error(data, LeftoverText{}.put(name.view()).put(image_damaged).put("\n").view());
        return;
    case ImageState::None:
        break;
    }
    std::array<char, 4096> path{};
    if (data.platform.files.last_recovery_name(keyed.fcb, path))
        show_info(data, LeftoverText{}.put(hangup_left).put(shown_path(path)).put(".\n").view());
}

} // namespace veltrane

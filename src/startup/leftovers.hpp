#pragma once
// What an earlier run left beside a file, as the start-up meets it: a
// temporary output name.TMP at EDIT, an input that is missing while its
// name.TMP holds the text, the recovery image of an editor that ended
// without saving and the recovery file of a hangup. The one place for what
// is said about them.
namespace veltrane {

struct DataArea;
struct FileSlot;

// The output's name.TMP is on disk: asks about it by its own name; true to
// write over it. N says what to do instead and the output stays undefined.
[[nodiscard]] bool ask_leftover_output(DataArea& data, const FileSlot& output);
// What became of an input that is not on disk.
enum class MissingInput : unsigned char {
    NoLeftover,  // no name.TMP either: the caller says the file is not found
    Restored,    // name.TMP has the input's name again
    Kept,        // the user said N (or the rename failed): said so, name.TMP stays
};
// The input is not on disk: when its name.TMP is, says that it holds the
// text and offers to give it the input's name back.
[[nodiscard]] MissingInput offer_leftover_input(DataArea& data, FileSlot& input);

// An accepted input (or the existing output of a new input): the recovery
// image kept for it by an editor that no longer runs is offered, Y
// rebuilding the file as NAME.save and N removing the image; a damaged one
// is removed with a message. Without an image, a recovery file of a hangup
// beside it is named.
void offer_recovery(DataArea& data, FileSlot& keyed);

} // namespace veltrane

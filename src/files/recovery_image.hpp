#pragma once
// The recovery image against a kill or a power loss: while the text is
// modified, what rebuilds the file (the text as a commit would leave it, the
// output's bytes not yet on disk, where the output written so far ends,
// where the unread rest of the input begins and the file's format) is kept
// on disk by the host,
// private and synced. The next start of the input rebuilds the file from it
// as END would, under NAME.save.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace veltrane {

struct DataArea;
struct FileSlot;

// The image's own record, byte for byte; the output's waiting bytes
// (always block_size of them, pending_length counting) and the text follow.
struct RecoveryImageHeader {
    std::array<std::uint8_t, 8> magic;           // +0  recovery_image_magic
    std::uint8_t version;                        // +8  recovery_image_version
    std::uint8_t flags;                          // +9  recovery_flag bits
    std::array<std::uint8_t, 2> pending_length;  // +10 the waiting bytes that count, 0..512
    std::array<std::uint8_t, 4> text_length;     // +12 bytes of text, 0..65535
    std::array<std::uint8_t, 4> unread_at;       // +16 where the unread rest of the input begins
    std::array<std::uint8_t, 4> written;         // +20 the output's bytes on disk that come first
    std::array<std::uint8_t, 4> input_size;      // +24 the input's size as it was opened
    std::array<std::uint8_t, 12> output_name;    // +28 drive, name and extension written to
    std::array<std::uint8_t, 12> input_name;     // +40 the file it is for: the input, or a new input's output
    std::uint8_t line_end;                       // +52 the file's format: LineEnd
    std::uint8_t end_mark;                       // +53 1: a closing 0x1A is written
    std::uint8_t encoding;                       // +54 TextEncoding
    std::array<std::uint8_t, 5> reserved;        // +55 zero
    std::array<std::uint8_t, 4> checksum;        // +60 FNV-1a of all the image, this field zero
};
static_assert(sizeof(RecoveryImageHeader) == 64);
static_assert(offsetof(RecoveryImageHeader, unread_at) == 16 &&
              offsetof(RecoveryImageHeader, line_end) == 52 &&
              offsetof(RecoveryImageHeader, output_name) == 28 &&
              offsetof(RecoveryImageHeader, checksum) == 60);

namespace recovery_flag {
constexpr std::uint8_t in_place = 0x01;   // the output is the input itself
constexpr std::uint8_t new_input = 0x02;  // no input to read the rest from
} // namespace recovery_flag

// The editor's idle work: stores the image of a modified text (the host
// syncs the output first); an unchanged text keeps none. Nothing is said
// when storing fails: the next idle moment tries again.
void keep_recovery_image(DataArea& data);
// The file has ended (END, QUIT, a hangup that saved it): no image stays.
void drop_recovery_image(DataArea& data);

// What the next start finds for an accepted input.
enum class ImageState : std::uint8_t {
    None,       // no image, or one an editor that still runs keeps
    Damaged,    // short, damaged, of another version or of another input: removed
    Good,       // read into the buffer and the header; rebuild or refuse it
};
// Reads the image stored for the slot's file (the input, or a new input's
// output); the text goes into the buffer (set up first).
ImageState read_recovery_image(DataArea& data, const FileSlot& keyed, RecoveryImageHeader& header);
// Rebuilds the file from the image read: the output written so far, the
// waiting bytes, the text and the rest of the input, ended as END ends a
// file and moved to NAME.save (path). The input is never written; the
// slots and options are as they were afterwards. False when it failed.
[[nodiscard]] bool rebuild_from_image(DataArea& data, const RecoveryImageHeader& header,
                                      std::span<char> path);
// The image is refused: it goes, and so does the output it counted on.
void refuse_recovery_image(DataArea& data, const RecoveryImageHeader& header);

} // namespace veltrane

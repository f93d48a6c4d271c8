// The DOS-shaped default of the file services' one call beyond DOS that
// a host may do better: the end of END by renames.
#include "platform/files.hpp"

#include <algorithm>
#include <array>

namespace veltrane {

namespace {

std::uint8_t rename_to(FileServices& dos, const FileControlBlock& from, const FileControlBlock& to)
{
    std::array<std::uint8_t, 37> block{};
    block[0] = from.drive;
    std::ranges::copy(from.name, block.begin() + 1);
    std::ranges::copy(from.extension, block.begin() + 9);
    block[16] = from.drive;
    std::ranges::copy(to.name, block.begin() + 17);
    std::ranges::copy(to.extension, block.begin() + 25);
    return dos.rename(block);
}

} // namespace

ReplaceResult FileServices::replace(const FileControlBlock& fresh, const FileControlBlock& old,
                                    const FileControlBlock* backup)
{
    if (backup != nullptr) {
        // An older backup goes, but never when it is the old file itself.
        if (backup->extension != old.extension) {
            FileControlBlock gone = *backup;
            (void)remove(gone);
        }
        if (rename_to(*this, old, *backup) != 0)
            return ReplaceResult::BackupFailed;
    } else {
        FileControlBlock gone = old;
        if (remove(gone) != 0)
            return ReplaceResult::DeleteFailed;
    }
    return rename_to(*this, fresh, old) == 0 ? ReplaceResult::Done : ReplaceResult::RenameFailed;
}

} // namespace veltrane

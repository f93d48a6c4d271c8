// The guard of every change of the text: READ ONLY first, then the free space.
#include "screen/change_guard.hpp"

#include "data_area.hpp"
#include "screen/message_line.hpp"
#include "screen/shared_messages.hpp"

namespace veltrane {

bool may_change_text(DataArea& data, ChangeCheck check)
{
    if (check != ChangeCheck::Room && is_read_only(data.options)) {
        show_error(data, shared_text::read_only);
        return false;
    }
    if (check != ChangeCheck::ReadOnly && is_below_minimum(data.buffer.text)) {
        show_error(data, shared_text::below_minimum);
        return false;
    }
    return true;
}

} // namespace veltrane

// The entry of one options-screen field: the line editor on the field's
// record, from its first position, keeping its text.
#include "startup/field_entry.hpp"

#include "editing/edit_field.hpp"

namespace veltrane {

std::uint8_t enter_field(DataArea& data, LineRecord& line, int row)
{
    return edit_field(data, line, row, 1, FieldStart::KeepText).code;
}

} // namespace veltrane

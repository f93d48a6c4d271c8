// The two record pools: free chains through the pool link, used as stacks
// so that a record given back and taken again at once is the same record.
// Touches only the pools, the row table (emptied on reset) and the markers.
#include <cstdint>
#include <functional>

#include "buffer/line_store.hpp"

namespace veltrane {
namespace {

// The pool whose array holds the record, or null. The maximum length cannot
// tell: INPUT mode lowers it on the line it types into.
RecordPool* owning_pool(BufferState& buffer, const LineRecord* record)
{
    for (RecordPool* pool : {&buffer.line_pool, &buffer.prefix_pool}) {
        const LineRecord* first = pool->records.data();
        const LineRecord* last = first + pool->records.size();
        if (!std::less<const LineRecord*>{}(record, first) &&
            std::less<const LineRecord*>{}(record, last))
            return pool;
    }
    return nullptr;
}

std::uint16_t link_of(const RecordPool& pool, const LineRecord* record)
{
    return std::uint16_t(record - pool.records.data() + 1);
}

// A record given twice would be handed out twice; the chain is short.
bool is_free(const RecordPool& pool, std::uint16_t link)
{
    for (std::uint16_t at = pool.head; at != 0; at = pool.records[at - 1].pool_link) {
        if (at == link)
            return true;
    }
    return false;
}

void rebuild_chain(RecordPool& pool)
{
    const std::uint16_t count = std::uint16_t(pool.records.size());
    for (std::uint16_t i = 0; i < count; ++i) {
        pool.records[i] = LineRecord{};
        pool.records[i].pool_link = i + 1 < count ? std::uint16_t(i + 2) : 0;
    }
    pool.head = 1;
}

} // namespace

void reset_pools(BufferState& buffer)
{
    rebuild_chain(buffer.line_pool);
    rebuild_chain(buffer.prefix_pool);
    buffer.rows.fill(RowEntry{});
    init_markers(buffer);
}

LineRecord* pool_take(BufferState& buffer, std::uint8_t size)
{
    RecordPool* pool = nullptr;
    if (size == line_text_size)
        pool = &buffer.line_pool;
    else if (size == prefix_text_size)
        pool = &buffer.prefix_pool;
    if (pool == nullptr || pool->head == 0)
        return nullptr;
    LineRecord* record = &pool->records[pool->head - 1];
    pool->head = record->pool_link;
    *record = LineRecord{};
    record->maximum_length = size;
    return record;
}

void pool_give(BufferState& buffer, LineRecord* record)
{
    if (record == nullptr || (record->entry_options & entry_option::fixed) != 0)
        return;
    RecordPool* pool = owning_pool(buffer, record);
    if (pool == nullptr)
        return;
    const std::uint16_t link = link_of(*pool, record);
    if (is_free(*pool, link))
        return;
    record->pool_link = pool->head;
    pool->head = link;
}

} // namespace veltrane

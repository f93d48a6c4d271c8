// Short names on the host drives: 8.3 checks, aliases, device names and
// DOS's name parser. Touches no file; the file services list a directory
// and hand the names here.
#include "platform/host_names.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace veltrane {

namespace {

constexpr std::string_view short_name_specials = "$%'-_@~`!(){}^#&";

constexpr std::array<std::string_view, 12> device_names{
    "CON", "NUL", "PRN", "AUX", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

std::uint8_t upper(std::uint8_t c)
{
    return c >= 'a' && c <= 'z' ? std::uint8_t(c - 0x20) : c;
}

std::uint8_t lower(std::uint8_t c)
{
    return c >= 'A' && c <= 'Z' ? std::uint8_t(c + 0x20) : c;
}

// The blank-free text of an 8- or 3-byte part.
std::string trimmed(const std::uint8_t* bytes, std::size_t width)
{
    std::string text(reinterpret_cast<const char*>(bytes), width);
    return text.substr(0, text.find(' '));
}

// One part of a host name as it goes into an alias: blanks and dots
// dropped, letters upper-cased, a UTF-8 character or any byte no short
// name holds becomes "_".
// The characters of a host name part that may stand in a short name, up to
// width of them, into out; returns how many.
std::size_t alias_part(std::string_view text, std::size_t width, std::array<char, 8>& out)
{
    std::size_t length = 0;
    for (char ch : text) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (length == width)
            break;
        if (c == ' ' || c == '.' || (c >= 0x80 && c < 0xC0))
            continue;
        out[length++] = is_short_name_char(c) ? char(upper(c)) : '_';
    }
    return length;
}

void put_part(ShortName& form, std::size_t at, std::size_t width, std::string_view text)
{
    for (std::size_t i = 0; i < width; ++i)
        form[at + i] = i < text.size() ? std::uint8_t(text[i]) : ' ';
}

// NAME~N.EXT for a host name: the basis shortened so that the tail fits.
ShortName alias_of(std::string_view host, unsigned number)
{
    const std::size_t first = std::min(host.find_first_not_of('.'), host.size());
    std::string_view rest = host.substr(first);
    const std::size_t dot = rest.rfind('.');
    std::array<char, 8> stem{};
    std::size_t stem_length = alias_part(rest.substr(0, dot), 6, stem);
    std::array<char, 8> extension{};
    const std::size_t extension_length =
        dot == std::string_view::npos ? 0 : alias_part(rest.substr(dot + 1), 3, extension);
    if (stem_length == 0)
        stem[stem_length++] = '_';
    std::array<char, 12> tail{};  // "~" and the number's digits
    std::size_t tail_length = tail.size();
    for (unsigned n = number; tail_length == tail.size() || n != 0; n /= 10)
        tail[--tail_length] = char('0' + n % 10);
    tail[--tail_length] = '~';
    const std::string_view tail_text(tail.data() + tail_length, tail.size() - tail_length);
    stem_length = std::min(stem_length, 8 - tail_text.size());
    for (const char c : tail_text)
        stem[stem_length++] = c;
    const std::string_view stem_text(stem.data(), stem_length);
    const std::string_view ext(extension.data(), extension_length);
    ShortName form{};
    put_part(form, 0, 8, stem_text);
    put_part(form, 8, 3, ext);
    return form;
}

// The forms in use while a directory is named, found by a hash of their
// eleven bytes.
struct FormHash {
    std::size_t operator()(const ShortName& form) const
    {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(form.data()), form.size()));
    }
};
using FormSet = std::unordered_set<ShortName, FormHash>;

bool alias_free(const ShortName& form, const FormSet& taken)
{
    return taken.count(form) == 0 && !is_device_name(form);
}

// Drops the oldest gone names beyond the number kept.
void trim_gone(NameMemory& memory)
{
    if (memory.gone.size() <= gone_names_kept)
        return;
    std::vector<std::uint64_t> seen;
    seen.reserve(memory.gone.size());
    for (const auto& [host, record] : memory.gone)
        seen.push_back(record.last_seen);
    std::nth_element(seen.begin(), seen.end() - gone_names_kept, seen.end());
    const std::uint64_t keep_from = *(seen.end() - gone_names_kept);
    std::erase_if(memory.gone, [&](const auto& item) { return item.second.last_seen < keep_from; });
}

} // namespace

bool is_short_name_char(std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != 0 && short_name_specials.find(char(c)) != std::string_view::npos);
}

bool is_device_name(const ShortName& name)
{
    const std::string stem = trimmed(name.data(), 8);
    return std::find(device_names.begin(), device_names.end(), stem) != device_names.end();
}

bool short_form_of(std::string_view host, ShortName& form)
{
    const std::size_t dot = host.find('.');
    const std::string_view stem = host.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : host.substr(dot + 1);
    if (stem.empty() || stem.size() > 8 || ext.size() > 3 ||
        (dot != std::string_view::npos && ext.empty()))
        return false;
    for (std::string_view part : {stem, ext})
        for (char c : part)
            if (!is_short_name_char(static_cast<std::uint8_t>(c)))
                return false;
    put_part(form, 0, 8, stem);
    put_part(form, 8, 3, ext);
    for (std::uint8_t& c : form)
        c = upper(c);
    return !is_device_name(form);
}

std::string host_name_for(const ShortName& form)
{
    std::string name = trimmed(form.data(), 8);
    const std::string ext = trimmed(form.data() + 8, 3);
    if (!ext.empty())
        name += "." + ext;
    for (char& c : name)
        c = char(lower(static_cast<std::uint8_t>(c)));
    return name;
}

std::string display_name(const ShortName& form)
{
    std::string name = trimmed(form.data(), 8);
    const std::string ext = trimmed(form.data() + 8, 3);
    return ext.empty() ? name : name + "." + ext;
}

ShortName short_name_of(const FileControlBlock& fcb)
{
    ShortName name{};
    std::copy(fcb.name.begin(), fcb.name.end(), name.begin());
    std::copy(fcb.extension.begin(), fcb.extension.end(), name.begin() + 8);
    for (std::uint8_t& c : name)
        c = upper(c);
    return name;
}

NameCheck check_short_name(const ShortName& name)
{
    if (name[0] == ' ')
        return NameCheck::Invalid;
    bool pattern = false;
    for (std::size_t part = 0; part < 2; ++part) {
        const std::size_t from = part == 0 ? 0 : 8;
        const std::size_t to = part == 0 ? 8 : 11;
        bool blank_seen = false;
        for (std::size_t i = from; i < to; ++i) {
            const std::uint8_t c = name[i];
            if (c == ' ') {
                blank_seen = true;
                continue;
            }
            if (blank_seen || !(is_short_name_char(c) || c == '?'))
                return NameCheck::Invalid;
            pattern = pattern || c == '?';
        }
    }
    return pattern ? NameCheck::Pattern : NameCheck::Single;
}

bool matches_pattern(const ShortName& pattern, const ShortName& form)
{
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != form[i])
            return false;
    return true;
}

const std::string* NameMemory::vacated_host(const ShortName& form) const
{
    for (const auto& [host, record] : gone)
        if (record.form == form)
            return &host;
    return nullptr;
}

std::vector<ListedName> assign_short_names(std::vector<std::string> hosts, NameMemory& memory)
{
    if (!std::is_sorted(hosts.begin(), hosts.end()))  // a listing named again mostly is
        std::sort(hosts.begin(), hosts.end());
    // The names of the last listing that this one has not are gone from now
    // on, last seen by that one.
    std::unordered_map<std::string, ShortName> before = std::move(memory.listed);
    memory.listed.clear();
    memory.listed.reserve(hosts.size());
    const std::uint64_t last = memory.clock++;
    std::vector<ListedName> listed(hosts.size());
    std::vector<bool> named(hosts.size(), false);
    FormSet taken(hosts.size() * 2);
    for (std::size_t i = 0; i < hosts.size(); ++i) {  // names known keep their forms
        listed[i].host = std::move(hosts[i]);
        const auto shown = before.find(listed[i].host);
        const auto was_gone = shown == before.end() ? memory.gone.find(listed[i].host) : memory.gone.end();
        if (shown == before.end() && was_gone == memory.gone.end())
            continue;
        const ShortName form = shown != before.end() ? shown->second : was_gone->second.form;
        if (!taken.insert(form).second)
            continue;  // another name has it now: this one is named anew
        listed[i].form = form;
        memory.listed.emplace(listed[i].host, form);
        if (shown != before.end())
            before.erase(shown);
        else
            memory.gone.erase(was_gone);
        named[i] = true;
    }
    for (auto& [host, form] : before)
        memory.gone.insert_or_assign(host, NameRecord{form, last});
    FormSet claimed;  // forms new 8.3 names took from gone ones
    for (std::size_t i = 0; i < hosts.size(); ++i) {  // new 8.3 names take their own
        if (named[i] || !short_form_of(listed[i].host, listed[i].form) || taken.count(listed[i].form))
            continue;
        taken.insert(listed[i].form);
        claimed.insert(listed[i].form);
        named[i] = true;
    }
    std::erase_if(memory.gone, [&](const auto& item) { return claimed.count(item.second.form) != 0; });
    for (const auto& [host, record] : memory.gone)  // gone names keep theirs reserved
        taken.insert(record.form);
    // The rest get aliases. Names with the same first alias share the whole
    // series, and what is taken only grows, so each series goes on from the
    // number it reached instead of from 1.
    std::map<ShortName, unsigned> series_reached;
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        if (named[i])
            continue;
        unsigned& number = series_reached.try_emplace(alias_of(listed[i].host, 1), 1).first->second;
        for (; !named[i] && number < 1000000; ++number) {
            const ShortName alias = alias_of(listed[i].host, number);
            if (alias_free(alias, taken)) {
                listed[i].form = alias;
                taken.insert(alias);
                named[i] = true;
            }
        }
    }
    // The memory learns the new forms; the names left without one go.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        if (!named[i])
            continue;
        if (memory.listed.emplace(listed[i].host, listed[i].form).second)
            memory.gone.erase(listed[i].host);
        if (kept != i)
            listed[kept] = std::move(listed[i]);
        ++kept;
    }
    listed.resize(kept);
    trim_gone(memory);
    return listed;
}

void rename_after_change(std::vector<ListedName>& listed, const std::string& gone,
                         const std::string& added, NameMemory& memory)
{
    const auto by_host = [](const ListedName& entry, const std::string& host) { return entry.host < host; };
    std::optional<ShortName> gone_form;
    if (!gone.empty()) {
        const auto at = std::lower_bound(listed.begin(), listed.end(), gone, by_host);
        if (at != listed.end() && at->host == gone) {
            gone_form = at->form;
            listed.erase(at);
        }
    }
    const auto place = std::lower_bound(listed.begin(), listed.end(), added, by_host);
    const bool adding = !added.empty() && (place == listed.end() || place->host != added);
    // Where the memory is not that of this listing, the whole naming decides.
    const auto name_every_one = [&] {
        std::vector<std::string> hosts;
        hosts.reserve(listed.size() + 1);
        for (ListedName& other : listed)
            hosts.push_back(std::move(other.host));
        if (adding)
            hosts.push_back(added);
        listed = assign_short_names(std::move(hosts), memory);
    };
    const auto shown_gone = gone_form ? memory.listed.find(gone) : memory.listed.end();
    if (memory.listed.size() != listed.size() + (gone_form ? 1 : 0) ||
        (gone_form && (shown_gone == memory.listed.end() || shown_gone->second != *gone_form)))
        return name_every_one();
    const auto used_by_listed = [&](const ShortName& form) {
        return std::any_of(listed.begin(), listed.end(),
                           [&](const ListedName& entry) { return entry.form == form; });
    };
    // A name the memory knows keeps its form; a new 8.3 name takes its own
    // when no listed name has it, and a gone name with it is forgotten;
    // else the lowest alias that no listed name and no gone one holds.
    ListedName entry{added, {}};
    const bool again = adding && gone_form && added == gone;  // made again: shown as it was
    const auto known = adding && !again ? memory.gone.find(added) : memory.gone.end();
    if (again) {
        entry.form = *gone_form;
    } else if (adding && known != memory.gone.end()) {
        entry.form = known->second.form;
        if (used_by_listed(entry.form))
            return name_every_one();
    } else if (adding && short_form_of(added, entry.form) && !used_by_listed(entry.form)) {
        // taken from any gone name below
    } else if (adding) {
        FormSet taken(listed.size() * 2);
        for (const ListedName& other : listed)
            taken.insert(other.form);
        for (const auto& [host, record] : memory.gone)
            taken.insert(record.form);
        if (gone_form)
            taken.insert(*gone_form);  // gone from now on, and reserved
        unsigned number = 1;
        while (number < 1000000 && !alias_free(alias_of(added, number), taken))
            ++number;
        if (number == 1000000)
            return name_every_one();
        entry.form = alias_of(added, number);
    }
    // Each name still listed is seen by this listing, as a whole naming
    // would see it; the name gone was last seen by the one before.
    const std::uint64_t last = memory.clock++;
    if (gone_form && !again) {
        memory.listed.erase(shown_gone);
        memory.gone.insert_or_assign(gone, NameRecord{*gone_form, last});
    }
    if (adding && !again) {
        if (known != memory.gone.end())
            memory.gone.erase(added);  // by name: the insert above may have moved it
        else
            std::erase_if(memory.gone, [&](const auto& item) { return item.second.form == entry.form; });
        memory.listed.emplace(added, entry.form);
    }
    if (adding)
        listed.insert(std::lower_bound(listed.begin(), listed.end(), added, by_host), std::move(entry));
    trim_gone(memory);
}

namespace {

bool is_blank(std::uint8_t c)
{
    return c == ' ' || c == '\t';
}

// A separator that a leading skip steps over once.
bool is_separator(std::uint8_t c)
{
    return c != 0 && std::strchr(":<|>+=;,", c) != nullptr;
}

// A byte that ends a name or an extension. The backslash ends it too, as
// the slash does, so that no path can be typed as a name.
bool is_terminator(std::uint8_t c)
{
    return c < 0x20 || c == 0x7F || is_blank(c) || is_separator(c) ||
           std::strchr(".\"/\\[]", c) != nullptr;
}

struct NameCursor {
    std::span<const std::uint8_t> text;
    std::size_t pos = 0;
    bool wild = false;

    bool at_terminator() const { return pos >= text.size() || is_terminator(text[pos]); }
    void skip_blanks()
    {
        while (pos < text.size() && is_blank(text[pos]))
            ++pos;
    }
    // Takes a word into the field; "*" fills the rest with "?"; what does
    // not fit is passed over; the field is padded with blanks.
    template <std::size_t Width> void take_word(std::array<std::uint8_t, Width>& field)
    {
        std::size_t used = 0;
        for (; !at_terminator(); ++pos) {
            const std::uint8_t c = upper(text[pos]);
            if (used == Width)
                continue;
            if (c == '*') {
                std::fill(field.begin() + std::ptrdiff_t(used), field.end(), '?');
                used = Width;
                wild = true;
            } else {
                field[used++] = c;
                wild = wild || c == '?';
            }
        }
        std::fill(field.begin() + std::ptrdiff_t(used), field.end(), ' ');
    }
};

} // namespace

std::uint8_t parse_fcb_name(std::span<const std::uint8_t> text, FileControlBlock& fcb,
                            std::uint8_t control, std::size_t& consumed, std::uint8_t drive_count)
{
    if ((control & 0x02) == 0)
        fcb.drive = 0;
    if ((control & 0x04) == 0)
        fcb.name.fill(' ');
    if ((control & 0x08) == 0)
        fcb.extension.fill(' ');
    fcb.current_block = {0, 0};
    fcb.record_size = {0, 0};
    NameCursor cursor{text};
    if ((control & 0x01) != 0) {
        cursor.skip_blanks();
        if (cursor.pos < text.size() && is_separator(text[cursor.pos]))
            ++cursor.pos;
    }
    cursor.skip_blanks();
    bool bad_drive = false;
    if (!cursor.at_terminator() && cursor.pos + 1 < text.size() && text[cursor.pos + 1] == ':') {
        const int drive = int(upper(text[cursor.pos])) - '@';
        bad_drive = drive < 1 || drive > drive_count;
        fcb.drive = std::uint8_t(drive);
        cursor.pos += 2;
    }
    if (!cursor.at_terminator())
        cursor.take_word(fcb.name);
    if (cursor.pos < text.size() && text[cursor.pos] == '.') {
        ++cursor.pos;
        cursor.take_word(fcb.extension);
    }
    consumed = cursor.pos;
    return bad_drive ? 0xFF : cursor.wild ? 0x01 : 0x00;
}

const ListedName* find_name(const std::vector<ListedName>& listed, const ShortName& form)
{
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&](const ListedName& entry) { return entry.form == form; });
    return found == listed.end() ? nullptr : &*found;
}

} // namespace veltrane

// Short names: which host names are 8.3 names, the aliases of the others,
// and DOS's name parser with its control bits.
#include "platform/host_names.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {
namespace {

// Copies exactly 11 bytes and never looks at the view's length, so the caller pads the text
// itself: 8 bytes of name, then 3 of extension.
ShortName short_name(std::string_view eleven)
{
    ShortName name{};
    std::memcpy(name.data(), eleven.data(), 11);
    return name;
}

// The form has no terminator, so the string is built by length. The padding stays in it, and
// expected texts must spell out the spaces.
std::string text_of(const ShortName& name)
{
    return std::string(reinterpret_cast<const char*>(name.data()), 11);
}

TEST(ShortNames, HostNamesThatAreAlready83Names)
{
    struct Case {
        std::string_view host;
        std::string_view form;  // "" when the name needs an alias
    };
    // "abcdefgh.ijk" is right at the limits of 8 and 3; one more character on either side needs an
    // alias. So does a second dot, a dot at either end, a space, a '+' or a byte from 0x80 on. A
    // device name is refused with or without an extension and in any case, yet "com5" passes as a
    // plain name.
    constexpr Case cases[] = {
        {"notes.txt", "NOTES   TXT"},
        {"Notes.TxT", "NOTES   TXT"},
        {"README", "README     "},
        {"a", "A          "},
        {"$$edit$$.ckp", "$$EDIT$$CKP"},
        {"x~1.b", "X~1     B  "},
        {"abcdefgh.ijk", "ABCDEFGHIJK"},
        {"abcdefghi", ""},
        {"a.bcde", ""},
        {"a.b.c", ""},
        {"name.", ""},
        {".profile", ""},
        {"my notes.txt", ""},
        {"a+b.txt", ""},
        {"caf\xC3\xA9.txt", ""},
        {"con", ""},
        {"Con.txt", ""},
        {"lpt1.doc", ""},
        {"com5", "COM5       "},
        {"", ""},
    };
    for (const Case& c : cases) {
        ShortName form{};
        const bool valid = short_form_of(c.host, form);
        // An empty expected form stands for a refusal, so one field holds both answers; the form
        // is compared only when the call accepted the name.
        EXPECT_EQ(valid, !c.form.empty()) << c.host;
        if (valid) {
            EXPECT_EQ(text_of(form), c.form) << c.host;
        }
    }
}

TEST(ShortNames, NewFilesAreLowerCaseOnTheHost)
{
    // The padding is dropped, and the dot is written only when the extension has a character:
    // "README" and five spaces give "readme", not "readme.", which would itself need an alias.
    EXPECT_EQ(host_name_for(short_name("NOTES   TXT")), "notes.txt");
    EXPECT_EQ(host_name_for(short_name("README     ")), "readme");
    EXPECT_EQ(host_name_for(short_name("$$EDIT$$CKP")), "$$edit$$.ckp");
}

TEST(ShortNames, ControlBlockNamesAreChecked)
{
    struct Case {
        std::string_view name;
        NameCheck check;
    };
    // Spaces may only fill the end of each field, so one before a later character is invalid in
    // the name as in the extension. A '?' makes a pattern, but a '*' is invalid here: the parser
    // below has already turned it into '?' marks.
    constexpr Case cases[] = {
        {"NOTES   TXT", NameCheck::Single},     {"A          ", NameCheck::Single},
        {"????????TXT", NameCheck::Pattern},    {"A?C        ", NameCheck::Pattern},
        {"           ", NameCheck::Invalid},    {"   X    TXT", NameCheck::Invalid},
        {"A B     TXT", NameCheck::Invalid},    {"NOTES   T X", NameCheck::Invalid},
        {"../X    TXT", NameCheck::Invalid},    {"A/B        ", NameCheck::Invalid},
        {"A\\B        ", NameCheck::Invalid},   {"A*         ", NameCheck::Invalid},
        {"A\x01         ", NameCheck::Invalid}, {"\x82         ", NameCheck::Invalid},
        {"A.B        ", NameCheck::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_short_name(short_name(c.name)), c.check) << c.name;
    // The whole name field is compared and the extension ignored: LPT3.TXT is a device, while
    // CONS, which only begins like one, is not.
    EXPECT_TRUE(is_device_name(short_name("CON        ")));
    EXPECT_TRUE(is_device_name(short_name("LPT3    TXT")));
    EXPECT_FALSE(is_device_name(short_name("CONS       ")));
}

// Joins host and form in the order of the listing, so a single comparison checks the order, the
// hosts and the aliases together.
std::vector<std::string> forms_of(const std::vector<ListedName>& listed)
{
    std::vector<std::string> forms;
    for (const ListedName& entry : listed)
        forms.push_back(entry.host + "=" + text_of(entry.form));
    return forms;
}

TEST(ShortNames, AliasesFollowTheSortedHostNames)
{
    NameMemory memory;
    const std::vector<std::string> hosts = {"My Notes.txt",   "NOTES.TXT",      "notes.txt",
                                            "My Notes 2.txt", "archive.tar.gz", ".profile",
                                            "con.txt",        "mynote~1.txt",   "x+y"};
    // The order is by byte, so "My Notes 2.txt" precedes "My Notes.txt" (space before dot) and
    // capitals precede small letters. A stem drops dots and spaces, turns '+' into '_' and keeps
    // six characters. A host that is already an 8.3 name holds its form first: mynote~1.txt owns
    // MYNOTE~1, so that series starts at ~2. NOTES.TXT sorts before notes.txt and takes the plain
    // form, which leaves NOTES~1 to the other.
    EXPECT_EQ(forms_of(assign_short_names(hosts, memory)),
              (std::vector<std::string>{
                  ".profile=PROFIL~1   ", "My Notes 2.txt=MYNOTE~2TXT", "My Notes.txt=MYNOTE~3TXT",
                  "NOTES.TXT=NOTES   TXT", "archive.tar.gz=ARCHIV~1GZ ", "con.txt=CON~1   TXT",
                  "mynote~1.txt=MYNOTE~1TXT", "notes.txt=NOTES~1 TXT", "x+y=X_Y~1      "}));
    // A fresh memory gives the same forms for the same names in another order.
    NameMemory fresh;
    std::vector<std::string> reversed(hosts.rbegin(), hosts.rend());
    // The right side names the hosts a second time with the memory already used, so this also
    // shows that a repeated listing changes no alias.
    EXPECT_EQ(forms_of(assign_short_names(reversed, fresh)),
              forms_of(assign_short_names(hosts, memory)));
}

TEST(ShortNames, AliasesPastNineShortenTheStemAndSkipTheOnesTaken)
{
    // From ~10 on the stem loses a letter, so two series meet at OTHER~10.
    std::vector<std::string> hosts;
    for (int i = 1; i <= 12; ++i)
        hosts.push_back("other file " + std::to_string(i) + ".txt");
    // Sorted, the numbers run 1, 10, 11, 12, 2, 3 and so on, so "other file 6" is ninth and gets
    // ~9, and 7, 8 and 9 get OTHER~10 to OTHER~12. In the second series 7 is ninth; 8 is tenth,
    // finds OTHER~10 to OTHER~12 taken and gets OTHER~13.
    for (int i = 1; i <= 11; ++i)
        hosts.push_back("otherx " + std::to_string(i) + ".txt");
    NameMemory memory;
    std::map<std::string, std::string> form;
    for (const ListedName& entry : assign_short_names(hosts, memory))
        form[entry.host] = text_of(entry.form);
    // Must hold before the lookups below, since operator[] would quietly add an empty form for a
    // host that is not there.
    ASSERT_EQ(form.size(), hosts.size());
    EXPECT_EQ(form["other file 1.txt"], "OTHERF~1TXT");
    EXPECT_EQ(form["other file 6.txt"], "OTHERF~9TXT");
    EXPECT_EQ(form["other file 7.txt"], "OTHER~10TXT");
    EXPECT_EQ(form["other file 9.txt"], "OTHER~12TXT");
    EXPECT_EQ(form["otherx 7.txt"], "OTHERX~9TXT");
    EXPECT_EQ(form["otherx 8.txt"], "OTHER~13TXT");
    EXPECT_EQ(form["otherx 9.txt"], "OTHER~14TXT");
}

TEST(ShortNames, AFileKeepsItsAliasWhileOthersComeAndGo)
{
    NameMemory memory;
    assign_short_names({"Report one.txt", "Report two.txt"}, memory);  // REPORT~1, REPORT~2
    // The first goes; the second keeps ~2, and ~1 stays reserved for the first.
    EXPECT_EQ(forms_of(assign_short_names({"Report two.txt", "Report 0.txt"}, memory)),
              (std::vector<std::string>{"Report 0.txt=REPORT~3TXT", "Report two.txt=REPORT~2TXT"}));
    // The lookup goes from a form to the gone host that last had it, and gives null while that
    // host is still listed. The assertion guards the dereference on the next line.
    ASSERT_NE(memory.vacated_host(short_name("REPORT~1TXT")), nullptr);
    EXPECT_EQ(*memory.vacated_host(short_name("REPORT~1TXT")), "Report one.txt");
    EXPECT_EQ(memory.vacated_host(short_name("REPORT~2TXT")), nullptr);  // still there
    // It comes back under its own alias.
    EXPECT_EQ(
        forms_of(assign_short_names({"Report one.txt", "Report two.txt"}, memory)),
        (std::vector<std::string>{"Report one.txt=REPORT~1TXT", "Report two.txt=REPORT~2TXT"}));
}

TEST(ShortNames, GoneNamesAreForgottenOldestFirst)
{
    NameMemory memory;
    // Each call lists one name alone, so the name before it moves to the gone ones. After the loop
    // the last name is still listed.
    for (std::size_t i = 0; i < gone_names_kept + 5; ++i)
        assign_short_names({"file number " + std::to_string(i)}, memory);
    // An empty listing sends the last name away too. By now gone_names_kept + 5 names have left,
    // so the five oldest, from number 0 on, must have been dropped.
    assign_short_names({}, memory);
    EXPECT_TRUE(memory.listed.empty());
    EXPECT_EQ(memory.gone.size(), gone_names_kept);
    EXPECT_EQ(memory.gone.count("file number 0"), 0u);
    EXPECT_EQ(memory.gone.count("file number " + std::to_string(gone_names_kept + 4)), 1u);
}

// The listing after one of the editor's own changes, made from the change
// alone, is the one the whole naming of the directory gives, and leaves the
// same memory: random creates, deletes and renames, among them 8.3 names,
// names that share an alias series, names that went and come back, and
// more gone names than the memory keeps.
TEST(ShortNames, OneChangeNamesAsTheWholeDirectoryWould)
{
    // The fixed seed gives the same run each time, so a failing step can be reproduced.
    std::mt19937 random(5);
    const std::vector<std::string> pool = [] {
        std::vector<std::string> names;
        for (int i = 0; i < 40; ++i) {
            names.push_back("Report " + std::to_string(i) + ".txt");  // one alias series
            names.push_back("file" + std::to_string(i) + ".txt");    // 8.3 names
            names.push_back("REPORT~" + std::to_string(i % 9 + 1) + ".TXT");  // an alias's own form
        }
        names.push_back("big.tmp");
        names.push_back("$$edit$$.ckp");
        names.push_back("con.txt");  // a device name: an alias
        return names;
    }();
    std::vector<std::string> hosts;
    for (int i = 0; i < 60; ++i)
        hosts.push_back(pool[random() % pool.size()]);
    // std::unique removes only neighbours that are equal, so the sort has to come first; random
    // picks, and the repeated REPORT~n names in the pool, do give duplicates.
    std::sort(hosts.begin(), hosts.end());
    hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
    NameMemory whole_memory;
    std::vector<ListedName> whole = assign_short_names(hosts, whole_memory);
    // Both sides start from the same state. From here on, memory and listed are changed by
    // rename_after_change alone and never refreshed from the whole naming, so an error in one step
    // is carried into the later ones.
    NameMemory memory = whole_memory;
    std::vector<ListedName> listed = whole;
    for (int step = 0; step < 3000; ++step) {
        std::string gone;
        std::string added;
        // An empty string stands for no name: a create leaves gone empty, a delete leaves added
        // empty, and a delete in an empty directory leaves both empty.
        const auto kind = random() % 3;  // delete, create, rename
        if (kind != 1 && !hosts.empty())
            gone = hosts[random() % hosts.size()];
        if (kind != 0)
            added = pool[random() % pool.size()];
        std::vector<std::string> after;
        for (const std::string& host : hosts)
            if (host != gone)
                after.push_back(host);
        // The new name may be in the directory already, or be the one just removed. It is listed
        // once either way, but rename_after_change still receives it and has to cope with both.
        if (!added.empty() && std::find(after.begin(), after.end(), added) == after.end())
            after.push_back(added);
        std::sort(after.begin(), after.end());
        whole = assign_short_names(after, whole_memory);
        rename_after_change(listed, gone, added, memory);
        hosts = after;
        // The streamed text is built only when an assertion fails, so the label costs nothing in
        // the thousands of steps that pass.
        const auto where = [&] { return "step " + std::to_string(step) + ": -" + gone + " +" + added; };
        ASSERT_EQ(forms_of(listed), forms_of(whole)) << where();
        ASSERT_EQ(memory.clock, whole_memory.clock) << where();
        ASSERT_EQ(memory.listed, whole_memory.listed) << where();
        // Equal sizes, with each record of one map found in the other, make the two sets of gone
        // names the same. The last_seen values must match as well, or a later step could forget a
        // different name.
        ASSERT_EQ(memory.gone.size(), whole_memory.gone.size()) << where();
        for (const auto& [host, record] : whole_memory.gone) {
            const auto kept = memory.gone.find(host);
            ASSERT_NE(kept, memory.gone.end()) << where() << ": " << host;
            ASSERT_EQ(kept->second.form, record.form) << where() << ": " << host;
            ASSERT_EQ(kept->second.last_seen, record.last_seen) << where() << ": " << host;
        }
    }
}

// A drive of 0 means that the text names none, and 1 is A:. The result is 0 for a plain name, 1
// when it holds wild cards and 0xFF for a drive out of range.
struct ParseCase {
    std::string_view text;
    std::uint8_t control;
    std::uint8_t result;
    std::uint8_t drive;
    std::string_view name;  // 11 bytes
    std::size_t consumed;
};

TEST(ParseName, DosRulesForNamesDrivesAndWildCards)
{
    // In "  b:Read.Me rest" two blanks, two bytes of drive and seven of name are consumed, 11 in
    // all. A drive is its letter less 0x40, so '1' (0x31) wraps to 0xF1; a bad drive still lets
    // the name be parsed. Characters beyond 8 and 3 are consumed but dropped. In "../x" the first
    // dot opens an empty extension and the second ends the name, so one byte is consumed.
    constexpr ParseCase cases[] = {
        {"notes.txt", 1, 0, 0, "NOTES   TXT", 9},
        {"  b:Read.Me rest", 1, 0, 2, "READ    ME ", 11},
        {"\t,d:x", 1, 0, 4, "X          ", 5},
        {",name", 0, 0, 0, "           ", 0},
        {"*.txt", 1, 1, 0, "????????TXT", 5},
        {"ab*.*", 1, 1, 0, "AB?????????", 5},
        {"a?c", 1, 1, 0, "A?C        ", 3},
        {"e:x", 1, 0xFF, 5, "X          ", 3},
        {"1:x", 1, 0xFF, 0xF1, "X          ", 3},
        {"abcdefghijk.lmnop", 1, 0, 0, "ABCDEFGHLMN", 17},
        {"name.", 1, 0, 0, "NAME       ", 5},
        {"x.y.z", 1, 0, 0, "X       Y  ", 3},
        {"a/b", 1, 0, 0, "A          ", 1},
        {"../x", 1, 0, 0, "           ", 1},
        {"..\\x", 1, 0, 0, "           ", 1},
        {"a\\b", 1, 0, 0, "A          ", 1},
        {"/etc/passwd", 1, 0, 0, "           ", 0},
        {"a\x01"
         "b",
         1, 0, 0, "A          ", 1},
        {"ab\x7F", 1, 0, 0, "AB         ", 2},
        {"", 1, 0, 0, "           ", 0},
        {"a:", 1, 0, 1, "           ", 2},
        {"x[1].txt", 1, 0, 0, "X          ", 1},
    };
    for (const ParseCase& c : cases) {
        FileControlBlock fcb{};
        // A value other than zero, so that the check below proves the parser clears the field; the
        // 99 likewise shows that consumed is written.
        fcb.record_size = {1, 0};
        std::size_t consumed = 99;
        // The last argument is the number of drives: with 4, "d:" is accepted and "e:" gives 0xFF.
        const std::uint8_t result =
            parse_fcb_name({reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()},
                           fcb, c.control, consumed, 4);
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(fcb.drive, c.drive) << c.text;
        EXPECT_EQ(text_of(short_name_of(fcb)), c.name.substr(0, 11)) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
        EXPECT_EQ(fcb.record_size, (std::array<std::uint8_t, 2>{0, 0})) << c.text;
    }
}

TEST(ParseName, ControlBitsKeepWhatTheTextDoesNotGive)
{
    struct Case {
        std::string_view text;
        std::uint8_t control;
        std::uint8_t drive;
        std::string_view name;
    };
    // Bit 0x02 keeps the block's drive, 0x04 its name and 0x08 its extension, each only where the
    // text gives none. With 0x0E ".c" replaces the extension alone; with 0x08 "new" keeps EXT but
    // resets the drive to 0. A part whose bit is clear becomes blank, as EXT does for "" with
    // 0x06.
    constexpr Case cases[] = {
        {"new", 0x0E, 3, "NEW     EXT"}, {".c", 0x0E, 3, "OLD     C  "},
        {"b:", 0x0E, 2, "OLD     EXT"},  {"new", 0x00, 0, "NEW        "},
        {"new", 0x08, 0, "NEW     EXT"}, {"", 0x06, 3, "OLD        "},
    };
    for (const Case& c : cases) {
        FileControlBlock fcb{};
        fcb.drive = 3;
        std::memcpy(fcb.name.data(), "OLD     ", 8);
        std::memcpy(fcb.extension.data(), "EXT", 3);
        std::size_t consumed = 0;
        parse_fcb_name({reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()}, fcb,
                       c.control, consumed, 4);
        // The cast prints the control byte as a number; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(fcb.drive, c.drive) << c.text << " " << int(c.control);
        EXPECT_EQ(text_of(short_name_of(fcb)), c.name) << c.text << " " << int(c.control);
    }
}

} // namespace
} // namespace veltrane

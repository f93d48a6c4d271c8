// The command line of the program and its usage text.
#include "platform/host_options.hpp"

#include <cctype>
#include <cstring>

namespace veltrane {

// Holds the usage text and turns the argument vector into a HostOptions plus an outcome that tells
// the caller how to go on. One left-to-right pass handles each argument: plain flags are set on
// the spot, while options with a value go through a matcher and then a value reader that may move
// the loop index past a second argument. Drive mappings are checked as they are read; fault specs
// are only collected as text. The first problem ends the pass with a message in error, and options
// then keeps whatever was stored before it.
const char* const usage_text =
    "usage: veltrane [options] [FILE]\n"
    "       veltrane --edit FILE\n"
    "\n"
    "A full-screen text editor: an 80 x 25 screen with a prefix area for line\n"
    "commands, a command line and soft function keys.\n"
    "\n"
    "options:\n"
    "  -h, --help         show this text and exit\n"
    "  --version          show the version and exit\n"
    "  -e, --edit         begin editing FILE at once (a new file when it does not\n"
    "                     exist); END or QUIT then ends the program\n"
    "  --drive X=DIR      map drive X: (A to D) to the directory DIR\n"
    "                     (A: is the start directory unless mapped)\n"
    "  --printer FILE     send printed lines to FILE, or to a command with '|cmd'\n"
    "  --fault SPEC       inject a fault (repeatable), for tests; X is A to D:\n"
    "                       X:full=N (N bytes left)  X:protect  X:notready\n"
    "                       X:dirfull  X:readerror=N (a read reaching byte N)\n"
    "                       X:syncfail (fsync fails: a write fault)\n"
    "                       X:syncfull (fsync finds the disk full)\n"
    "                       X:heldfull (held overwrites find the disk full)\n"
    "                       X:dirsyncfail (a directory's fsync fails)\n"
    "                       prn:offline  prn:paper  prn:timeout\n"
    "                     @K starts it at the K-th open or create on the drive\n"
    "                     (at the K-th byte for prn), *N ends it after N failed\n"
    "                     calls: e.g. A:notready@2*1, prn:paper*3\n"
    "  --dos              make new files DOS text (CP437 bytes, CR LF line ends, a\n"
    "                     closing 1Ah) and files of ASCII alone take typed characters\n"
    "                     as CP437 bytes; without it both are UTF-8\n"
    "  --no-logo          skip the logo pause at the first start\n"
    "  --quiet            never ring the terminal bell\n"
    "  --show-keys        show the PC key code of every key pressed (Esc twice ends)\n"
    "\n"
    "headless use (tests):\n"
    "  --keys SCRIPT      type the keys of SCRIPT instead of reading a terminal\n"
    "  --dump FILE        write the last screen to FILE (standard output if absent)\n"
    "  --log FILE         log tones, printer bytes and disk errors to FILE\n"
    "\n"
    "keys:\n"
    "  to edit       the options screen shows FILE: Enter, Enter, then F9 (EDIT);\n"
    "                F10 (RETURN) leaves. A new file: End on the INPUT FILE\n"
    "                field (NEW FILE), Enter, type its name as OUTPUT FILE,\n"
    "                Enter, F9. --edit does all of this.\n"
    "  save          F2 (SWAP, to the command line), END, Enter: writes the file\n"
    "  file's end    F2, BOTTOM *, Enter: through a large file to its last line\n"
    "  no saving     F2, QUIT, Enter: leaves the file as it was\n"
    "  search        F2, SD /text/, Enter; F9 (SRCH D) finds the next one\n"
    "  change        F2, CD /old/new/ *, Enter: every one below the cursor\n"
    "  line commands F3 (LINE) to the prefix area, D and Enter deletes the line;\n"
    "                C or M and then A or B on another line copy or move it\n"
    "  key sets      F1 (KEYS) steps through the four sets shown on row 25\n"
    "  End           erases from the cursor to the end of the line\n"
    "  Ctrl+End      erases a field or the command line; in the text it brings\n"
    "                back the line as it is stored\n"
    "  F6 (DELETE)   deletes the cursor's line, F5 (INSERT) adds one below\n"
    "  F11, F12      toggle Num Lock and Scroll Lock (no terminal sends them)\n"
    "\n"
    "UNDO (F8) and REDO (F2 of key set 1), or the commands UNDO and REDO, take\n"
    "back and make again the changes since the file was loaded or text was\n"
    "last written out (PUT, NEXT, END).\n"
    "\n"
    "exit status: 0 normal end, 1 a file or terminal problem or a failed\n"
    "recycle, 2 bad usage, 129 the terminal went away or a signal ended the\n"
    "program (a changed text is then written as NAME.save).\n";

namespace {

// Accepts both spellings, "--keys=abc" and "--keys abc". The caller must have matched argv[i] with
// is_option first, since the text after the name is not checked again here. On failure value is
// untouched and error names the option.
bool take_value(int argc, char** argv, int& i, const char* name, std::string& value,
                std::string& error)
{
    const std::size_t length = std::strlen(name);
    const char* arg = argv[i];
    // For "--keys=abc" length is 6, arg[6] is '=' and the value starts at arg + 7. "--keys="
    // yields an empty value, not an error.
    if (std::strncmp(arg, name, length) == 0 && arg[length] == '=') {
        value = arg + length + 1;
        return true;
    }
    if (i + 1 >= argc) {
        error = std::string("option ") + name + " needs a value";
        return false;
    }
    // i is the caller's loop index, so moving it here keeps the value from being parsed again as
    // an argument. The next argument is taken whatever it looks like: "--keys --dump" makes
    // "--dump" the script.
    value = argv[++i];
    return true;
}

bool is_option(const char* arg, const char* name)
{
    const std::size_t length = std::strlen(name);
    // The name must end the argument or be followed by '=', so "--drivers" does not match
    // "--drive". Equal prefixes mean arg has at least length characters, which keeps arg[length]
    // within the string or on its terminator.
    return std::strncmp(arg, name, length) == 0 && (arg[length] == 0 || arg[length] == '=');
}

bool add_drive(const std::string& spec, HostOptions& options, std::string& error)
{
    // At least three characters means DIR is never empty. The cast matters because isalpha is
    // undefined for negative char values other than EOF.
    if (spec.size() < 3 || spec[1] != '=' || !std::isalpha(static_cast<unsigned char>(spec[0]))) {
        error = "--drive wants X=DIR, e.g. --drive B=/tmp/work";
        return false;
    }
    // Either case works: "b=/tmp" gives index 1, while "E=/tmp" gives 4 and is refused below. The
    // range check also protects the four-element array.
    const int index = std::toupper(static_cast<unsigned char>(spec[0])) - 'A';
    if (index < 0 || index > 3) {
        error = "--drive: only drives A to D exist";
        return false;
    }
    // A second mapping of the same drive replaces the first. Whether the directory exists is not
    // checked here.
    options.drive_dirs[std::size_t(index)] = spec.substr(2);
    return true;
}

} // namespace

// Expects options to be freshly constructed: a file name already in it would make the first FILE
// argument an error. error is written only when the outcome is Error.
OptionsOutcome parse_host_options(int argc, char** argv, HostOptions& options, std::string& error)
{
    bool files_only = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        std::string value;
        // A lone "-" counts as a file name, and after "--" so does everything, even "-x" or
        // another "--". arg[1] is read only when arg[0] is '-', so an empty argument is not read
        // past its end.
        if (files_only || arg[0] != '-' || arg[1] == 0) {
            if (!options.file.empty()) {
                error = "only one file can be given";
                return OptionsOutcome::Error;
            }
            options.file = arg;
        } else if (std::strcmp(arg, "--") == 0) {
            files_only = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            // Returns at once, so later arguments are not examined: "--help --bogus" shows the
            // help, but "--bogus --help" is an error.
            return OptionsOutcome::Help;
        } else if (std::strcmp(arg, "--version") == 0) {
            return OptionsOutcome::Version;
        } else if (std::strcmp(arg, "--show-keys") == 0) {
            options.show_keys = true;
        } else if (std::strcmp(arg, "--no-logo") == 0) {
            options.no_logo = true;
        } else if (std::strcmp(arg, "--dos") == 0) {
            options.dos = true;
        } else if (std::strcmp(arg, "--quiet") == 0) {
            options.quiet = true;
        } else if (std::strcmp(arg, "--edit") == 0 || std::strcmp(arg, "-e") == 0) {
            // Only a flag: the file comes through the plain-argument branch, so "--edit --dos
            // a.txt" and "a.txt --edit" both work, while "--edit=a.txt" ends as an unknown option.
            options.edit = true;
        } else if (is_option(arg, "--keys")) {
            if (!take_value(argc, argv, i, "--keys", options.keys_script, error))
                return OptionsOutcome::Error;
        } else if (is_option(arg, "--dump")) {
            if (!take_value(argc, argv, i, "--dump", options.dump_file, error))
                return OptionsOutcome::Error;
        } else if (is_option(arg, "--log")) {
            if (!take_value(argc, argv, i, "--log", options.log_file, error))
                return OptionsOutcome::Error;
        } else if (is_option(arg, "--printer")) {
            if (!take_value(argc, argv, i, "--printer", options.printer, error))
                return OptionsOutcome::Error;
        } else if (is_option(arg, "--drive")) {
            // add_drive runs only once a value has been read, and either step leaves its own
            // message in error.
            if (!take_value(argc, argv, i, "--drive", value, error) || !add_drive(value, options, error))
                return OptionsOutcome::Error;
        } else if (is_option(arg, "--fault")) {
            if (!take_value(argc, argv, i, "--fault", value, error))
                return OptionsOutcome::Error;
            // Repeats add up in command-line order, unlike the single-value options above, where
            // the last one wins.
            options.faults.push_back(value);
        } else {
            error = std::string("unknown option ") + arg;
            return OptionsOutcome::Error;
        }
    }
    // Can only be tested after the loop, since FILE may stand before or after --edit.
    if (options.edit && options.file.empty()) {
        error = "--edit needs a FILE";
        return OptionsOutcome::Error;
    }
    return OptionsOutcome::Run;
}

} // namespace veltrane

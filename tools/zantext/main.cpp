// zantext: an adventure's texts out of TEXT.DTA as UTF-8, and back.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"
#include "platform/host/arguments.h"
#include "platform/host/command_line.h"
#include "platform/host/directory_lock.h"
#include "platform/host/files.h"
#include "platform/host/names.h"
#include "platform/host/utf8_path.h"
#include "platform/host/visible_text.h"
#include "upgrader/records.h"
#include "upgrader/text_transfer.h"

namespace {

// Turns TEXT.DTA into editable UTF-8 and builds it again from such a text. main picks the command;
// each command reads its own options through parse_options and takes the words left over as file
// names. Export converts the file in memory, then sends the text to standard output or through
// replace_file. Import locks the adventure's directory before it looks at the old TEXT.DTA, takes
// the XOR byte and the line count from it, and replaces it only once the whole text has been
// converted.
constexpr int EXIT_FAILED = 1;
// Beside the file it will replace: the texts written to OUT.
constexpr const char* OUTPUT_TEMP_SUFFIX = ".zan-new";

void print_help() {
  std::printf(
      "Usage: zantext export [-o OUT] [FILE]   the texts of TEXT.DTA as UTF-8\n"
      "       zantext import IN [FILE]         TEXT.DTA written from such a text\n"
      "       zantext COMMAND --help           more about a command\n"
      "       zantext --version                the program's version\n"
      "\n"
      "FILE is TEXT.DTA in the current directory, its name in any case, unless\n"
      "it is named.\n"
      "\n"
      "Exit status: 0 when done; 1 when a file cannot be read or written or does\n"
      "not fit the format, or the text is refused; 2 for a wrong command or option.\n");
}

void print_export_help() {
  std::printf(
      "Usage: zantext export [-o OUT] [FILE]\n"
      "Writes the adventure's texts as UTF-8: each record as a line #NNN, then its\n"
      "4 or 16 lines, without the blanks at their ends.  \\\\ is a backslash, \\xHH a\n"
      "byte kept as it is (a control byte, a zero and what follows it, a # that\n"
      "begins a line), \\zHH the end byte of a line that disagrees with the file.\n"
      "\n"
      "  -o, --output=OUT  write the texts to OUT, not to standard output\n"
      "  -h, --help        show this text\n");
}

void print_import_help() {
  std::printf(
      "Usage: zantext import IN [FILE]\n"
      "Writes TEXT.DTA from the texts in IN, as zantext export wrote them and an\n"
      "editor changed them: each line back to 60 characters with blanks, scrambled\n"
      "with the XOR byte of the TEXT.DTA it replaces.  A text that cannot be read\n"
      "is refused with its line and column, and nothing is written.\n"
      "\n"
      "  -h, --help        show this text\n");
}

// "zantext: NAME: WHAT" on standard error; returns EXIT_FAILED.
int failed(const std::string& name, const std::string& what) {
  std::fprintf(stderr, "zantext: %s: %s\n", visible(name).c_str(), what.c_str());
  return EXIT_FAILED;
}

// Reads the whole of `name`; false with the reason.
bool read_whole(const std::string& name, std::vector<uint8_t>& bytes, std::string& reason) {
  InputFile in;
  if (!in.open(name.c_str())) {
    reason = open_failure_reason(in);
    return false;
  }
  // Tested before the cast below, which would turn a negative size into an enormous length.
  const int64_t size = in.size();
  if (size < 0) {
    reason = std::strerror(errno);
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  const size_t got = in.read(bytes);
  // Fewer bytes than asked for are no error in themselves; failed() tells a read error from a file
  // that ended early.
  if (in.failed()) {
    reason = std::strerror(in.error());
    return false;
  }
  bytes.resize(got);  // a file that shrank since its length was taken
  return true;
}

// Where the adventure's TEXT.DTA is: `given`, else the entry of the current
// directory that is TEXT.DTA in some case (TEXT.DTA itself when there is
// none).  False when two entries differ only in case (told).
bool text_file_name(const char* given, std::string& name) {
  // A name that was given is used as it stands, without a search for other spellings of its case.
  if (given != nullptr) {
    name = given;
    return true;
  }
  DirectoryNames here;
  here.read(".");
  const NameMatch match = here.find(adventure::TEXT_FILE);
  if (match.result == NameMatch::Result::ambiguous) {
    std::fprintf(stderr, "zantext: %s and %s differ only in case: rename or remove one of them, or name the file\n",
                 visible(match.name).c_str(), visible(match.other).c_str());
    return false;
  }
  // Finding nothing is no failure here: export then reports the plain name when it can't open it,
  // and import creates a new file under it.
  name = match.result == NameMatch::Result::found ? match.name : adventure::TEXT_FILE;
  return true;
}

// The directory a file lies in, "." for a plain name.
std::string directory_of(const std::string& name) {
  // "game/TEXT.DTA" gives "game"; plain "TEXT.DTA" has an empty parent and gives ".", so that
  // callers can lock the result or put "/" and a name after it.
  const std::u8string parent = utf8_path(name).parent_path().u8string();
  if (parent.empty()) return ".";
  return std::string(parent.begin(), parent.end());
}

// Equal names settle it at once; equivalent() also catches one file under two spellings, such as
// "TEXT.DTA" and "./TEXT.DTA". With an error code passed it doesn't throw but returns false, so an
// output that doesn't exist yet counts as a different file.
bool same_file(const std::string& a, const std::string& b) {
  std::error_code ignored;
  return a == b || std::filesystem::equivalent(utf8_path(a), utf8_path(b), ignored);
}

// Writes `bytes` as the new version of `name` through the safe replace,
// under the temporary name `temp`; false with the reason told.
bool replace_file(const std::string& temp, const std::string& name, std::span<const uint8_t> bytes) {
  ReplacementFile out;
  // The chain stops at the first step that fails, so out.error() below belongs to that step, and
  // commit() is reached only after a complete write.
  if (out.create(temp, name) && out.write(bytes) && out.commit()) return true;
  failed(name, std::string("can't be written: ") + std::strerror(out.error()));
  return false;
}

// Parses the options of a command: -h and --help, and -o OUT where `output`
// is given.  The files are left in argv[optind..].  -1 when the help was
// printed, otherwise 0 or the usage error's status.
int parse_options(int argc, char** argv, const char* command, void (*print_command_help)(),
                  const char** output) {
  // Two tables, so that a command without an output refuses --output as unknown; the short option
  // strings below differ in the same way.
  static const option with_output[] = {
      {"output", required_argument, nullptr, 'o'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  static const option without_output[] = {
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // the messages below name the option as it was given
  for (;;) {
    const int c = getopt_long(argc, argv, output != nullptr ? ":o:h" : ":h",
                              output != nullptr ? with_output : without_output, nullptr);
    if (c == -1) return 0;
    switch (c) {
      case 'h':
        print_command_help();
        return -1;
      case 'o':
        // getopt_long accepts an empty value, as in `-o ""` or `--output=`, so it is refused here.
        if (optarg[0] != 0) {
          *output = optarg;
          break;
        }
        // Finds the word that holds the option. For `-o ""` optarg is the start of the last word
        // read, so the option is the word before it; for `--output=` optarg points into the
        // option's own word. The pointers are compared, not the texts.
        return usage_error(command, "%s needs the name of a file",
                           option_given(argv[optind - 1] == optarg ? argv[optind - 2] : argv[optind - 1]).c_str());
      case ':':
        return usage_error(command, "%s needs the name of a file", option_given(argv[optind - 1]).c_str());
      default:
        if (optopt != 0) return usage_error(command, "unknown option '-%c'", optopt);
        return usage_error(command, "unknown option '%s'", option_given(argv[optind - 1]).c_str());
    }
  }
}

int export_main(int argc, char** argv) {
  const char* const command = "zantext export";
  const char* output = nullptr;
  // The -1 of a printed help becomes exit status 0; the status of a usage error is passed on.
  if (const int parsed = parse_options(argc, argv, command, print_export_help, &output); parsed != 0) {
    return parsed < 0 ? 0 : parsed;
  }
  if (argc - optind > 1) {
    return usage_error(command, "takes one TEXT.DTA ('%s' and '%s' given)", argv[optind], argv[optind + 1]);
  }
  std::string name;
  if (!text_file_name(optind < argc ? argv[optind] : nullptr, name)) return EXIT_FAILED;
  std::vector<uint8_t> file;
  std::string reason;
  if (!read_whole(name, file, reason)) return failed(name, reason);

  std::string text;
  std::vector<adventure::LineDisagreement> disagreements;
  if (!adventure::export_texts(file, text, disagreements, reason)) return failed(name, reason);
  for (const adventure::LineDisagreement& d : disagreements) {
    failed(name, formatted("record #%03d, line %zu: its end byte is not the file's XOR byte; written with "
                           "\\z%02X at its end",
                           static_cast<int>(d.record), d.line + 1, d.end));
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (output == nullptr) {
    if (write_standard_output(std::span<const char>(text.data(), text.size()))) return 0;
    return failed("standard output", std::strerror(errno));
  }
  // Without this check the replace below would put the UTF-8 text where the adventure's own file
  // was. Standard output has returned already, so `output` isn't null here.
  if (same_file(output, name)) return failed(output, "is the file being exported: not written");
  // The suffix goes after the whole of OUT, which keeps the temporary file in the same directory:
  // "out/texts.txt" is written as "out/texts.txt.zan-new" first.
  return replace_file(std::string(output) + OUTPUT_TEMP_SUFFIX, output, bytes) ? 0 : EXIT_FAILED;
}

int import_main(int argc, char** argv) {
  const char* const command = "zantext import";
  if (const int parsed = parse_options(argc, argv, command, print_import_help, nullptr); parsed != 0) {
    return parsed < 0 ? 0 : parsed;
  }
  if (optind == argc) return usage_error(command, "no text file given");
  if (argc - optind > 2) {
    return usage_error(command, "takes a text file and one TEXT.DTA ('%s' given as well)", argv[optind + 2]);
  }
  const std::string in_name = argv[optind];
  std::vector<uint8_t> in;
  std::string reason;
  // The text is read before the lock is taken, so an unreadable IN ends the command without
  // touching the adventure's directory.
  if (!read_whole(in_name, in, reason)) return failed(in_name, reason);
  std::string name;
  if (!text_file_name(optind + 1 < argc ? argv[optind + 1] : nullptr, name)) return EXIT_FAILED;

  // The adventure's directory is held from before TEXT.DTA is read until
  // its new version is in place.
  const std::string directory = directory_of(name);
  // Used in messages only: "." would not tell the user which directory is meant. The lock and the
  // temporary name keep using `directory`.
  const std::string shown = directory == "." ? current_directory() : directory;
  // Declared at the level of the function, not in a block of its own, so that it outlives the call
  // of replace_file below.
  DirectoryLock lock;
  switch (lock.take(directory)) {
    case DirectoryLock::Result::held:
      break;
    case DirectoryLock::Result::busy:
      return failed(shown, "the adventure is in use by another program; try again when it has finished");
    case DirectoryLock::Result::failed:
      return failed(shown, std::string("can't lock the adventure: ") + std::strerror(lock.error()));
  }

  // The XOR byte and the record form of the file replaced; the kit's own
  // XOR byte for a new file or one without records.
  uint8_t xor_byte = adventure::kit_text_xor_byte();
  // Stays 0 when no old file exists, so import_texts gets no line count to go by.
  size_t lines = 0;
  const FileType entry = entry_type(name.c_str());
  // Asked before anything is read: replacing by name would put a regular file where the link was
  // and leave the file it points to with the old texts.
  if (entry == FileType::symbolic_link) {
    return failed(name, "is a symbolic link: the new version would be a file of its own; not replaced");
  }
  // An existing file has to be readable and parse as stored texts before it may be replaced, so
  // naming some other file by mistake ends in a refusal and not in its loss.
  if (entry != FileType::missing) {
    std::vector<uint8_t> old;
    if (!read_whole(name, old, reason)) return failed(name, reason);
    adventure::StoredTexts stored;
    if (!adventure::read_stored_texts(old, stored, reason)) return failed(name, reason + "; not replaced");
    // The byte is optional; when the old file yields none, the kit's byte set above stays.
    if (stored.xor_byte) xor_byte = *stored.xor_byte;
    lines = stored.lines;
  }

  std::vector<uint8_t> file;
  adventure::ImportRefusal refusal;
  const std::string_view text(reinterpret_cast<const char*>(in.data()), in.size());
  // The new file is built wholly in memory, so a refused text returns before a temporary file is
  // created. The place is told as name:line:column, for example "texts.txt:12:5:".
  if (!adventure::import_texts(text, xor_byte, lines, file, refusal)) {
    std::fprintf(stderr, "zantext: %s:%zu:%zu: %s\n", visible(in_name).c_str(), refusal.line, refusal.column,
                 refusal.what.c_str());
    return EXIT_FAILED;
  }
  // Placed beside TEXT.DTA under a fixed name. The lock, still held here, keeps two imports into
  // one directory from writing the same temporary file.
  const std::string temp = directory + "/" + adventure::TEMP_FILE;
  if (!replace_file(temp, name, file)) return EXIT_FAILED;
  // The figures for the message come out of the bytes just written, not from the text that was
  // read.
  const int32_t records = bytes::get_s32le(file, adventure::CountHeader::count);
  // The bytes after the header make up the lines of all records, so dividing by the size of a line
  // and then by the records gives the lines of one: 32 lines in 2 records are 16 each. Zero
  // records is answered first, as it would divide by zero.
  const size_t lines_written =
      records == 0 ? 0 : (file.size() - adventure::CountHeader::size) / adventure::TextLine::size / records;
  std::printf("%s: %d records of %zu lines written\n", visible(name).c_str(), static_cast<int>(records),
              lines_written);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  use_utf8_arguments(argc, argv);
  guard_standard_streams();
  if (argc < 2) return usage_error("zantext", "no command given");
  const char* command = argv[1];
  // Looks at the first word only; `zantext export --help` passes by here and is answered in
  // parse_options.
  if (printed_help_or_version(command, "zantext", print_help, true)) return 0;
  // The command word becomes argv[0] of the command, so getopt_long, which starts at argv[1],
  // begins with the word after it.
  if (std::strcmp(command, "export") == 0) return export_main(argc - 1, argv + 1);
  if (std::strcmp(command, "import") == 0) return import_main(argc - 1, argv + 1);
  if (command[0] == '-') return usage_error("zantext", "unknown option '%s'", command);
  return usage_error("zantext", "unknown command '%s'", command);
}

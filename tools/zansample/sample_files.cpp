// What both kinds of sample share: their files and their options.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/host/command_line.h"
#include "platform/host/utf8_path.h"
#include "platform/host/visible_text.h"
#include "sample.h"

// Writes a sample's files by way of temporary ones and turns a subcommand's command line into
// values. A SampleFile is created, written to and then committed; a failure at any step stays in
// failed_, so checking commit() alone is enough to learn of an earlier one. The option parser puts
// three lists of options into a single getopt_long table and finds its way back to the list by
// position, with parse_number checking the numeric values.
SampleFile::SampleFile(const std::string& dir, const char* name) : path_(dir + "/" + name) {
  if (!out_.create(path_ + ".new", path_)) fail();
}

bool SampleFile::write(std::span<const uint8_t> bytes) {
  if (failed_) return false;
  return out_.write(bytes) || fail();
}

bool SampleFile::commit() {
  if (failed_) return false;
  return out_.commit() || fail();
}

// Returns false so that a step can end in `|| fail()`. The error is read before discard(), while
// it still belongs to the step that failed.
bool SampleFile::fail() {
  failed_ = true;
  std::fprintf(stderr, "zansample: can't write %s: %s\n", visible(path_).c_str(), std::strerror(out_.error()));
  out_.discard();
  return false;
}

// strtol reports overflow only through errno and doesn't clear it on success, hence the reset
// first. An empty text leaves end at text, and "12x" leaves it at the x; both are refused. `value`
// changes only on success.
bool parse_number(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

bool make_sample_directory(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(utf8_path(dir), error);
  if (!error) return true;
  std::fprintf(stderr, "zansample: can't create %s: %s\n", visible(dir).c_str(), error.message().c_str());
  return false;
}

int parse_sample_options(int argc, char** argv, const SampleOptions& options, std::string& dir) {
  // Long options by their place: numbers, then texts, then flags.
  enum { HELP = 'h', FIRST = 256 };
  std::vector<option> table;
  for (const NumberOption& n : options.numbers) table.push_back({n.name, required_argument, nullptr, 0});
  for (const TextOption& t : options.texts) table.push_back({t.name, required_argument, nullptr, 0});
  for (const FlagOption& f : options.flags) table.push_back({f.name, no_argument, nullptr, 0});
  // Values from 256 up can't collide with the characters getopt_long returns itself: 'h', ':' and
  // '?'.
  for (size_t i = 0; i < table.size(); ++i) table[i].val = FIRST + static_cast<int>(i);
  table.push_back({"help", no_argument, nullptr, HELP});
  table.push_back({nullptr, 0, nullptr, 0});

  opterr = 0;  // the messages below say it the same way for every option
  for (;;) {
    // The leading colon makes a missing value come back as ':' and not as '?', so the two get
    // different messages.
    const int c = getopt_long(argc, argv, ":h", table.data(), nullptr);
    if (c == -1) break;
    if (c == HELP) {
      options.print_help();
      return -1;
    }
    if (c == ':') {
      std::string given = argv[optind - 1];
      return usage_error(options.command, "%s needs a value", given.substr(0, given.find('=')).c_str());
    }
    if (c == '?') {
      if (optopt != 0) return usage_error(options.command, "unknown option '-%c'", optopt);
      std::string given = argv[optind - 1];
      return usage_error(options.command, "unknown option '%s'", given.substr(0, given.find('=')).c_str());
    }
    // Undoes the numbering of the table. With two numbers and one text, c = 259 gives 3; less the
    // two numbers 1, less the one text 0, which is the first flag.
    size_t at = static_cast<size_t>(c - FIRST);
    if (at < options.numbers.size()) {
      const NumberOption& n = options.numbers[at];
      if (!parse_number(optarg, n.low, n.high, *n.value)) {
        return usage_error(options.command, "--%s takes a number from %ld to %ld", n.name, n.low, n.high);
      }
      continue;
    }
    at -= options.numbers.size();
    if (at < options.texts.size()) {
      *options.texts[at].value = optarg;
      continue;
    }
    at -= options.texts.size();
    *options.flags[at].value = true;
  }
  // getopt_long has moved the words that aren't options behind the others, so what is left from
  // optind on is the directory.
  if (optind == argc) return usage_error(options.command, "no directory given");
  if (argc - optind > 1) return usage_error(options.command, "more than one directory given ('%s', '%s')",
                                            argv[optind], argv[optind + 1]);
  dir = argv[optind];
  return 0;
}

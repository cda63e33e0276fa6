// zanview's run, from its command line to its exit status (for its main()
// and the page's module alike).
#include <getopt.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "display/display.h"
#include "platform/host/command_line.h"
#include "platform/host/data_files.h"
#include "platform/bytes/ascii.h"
#include "platform/host/utf8_path.h"
#include "platform/host/visible_text.h"
#include "view.h"

namespace {

// The exit status once any file, sheet or export has failed. Nothing sets the status back to 0, so
// a later sound file does not hide an earlier failure.
constexpr int EXIT_DAMAGED = 1;

void print_usage() {
  std::printf(
      "Usage: zanview [-o SHEET.png] [--export DIR] FILE...\n"
      "Summarises an adventure's graphics files: VQBLOCKS and VQOBJECT (headerless),\n"
      "XXBLOCKS and XXOBJECT (headered), the mode taken from the extension: VHI,\n"
      "VLO, ELO, MGA, CLO or CHI.\n"
      "\n"
      "  -o, --output=SHEET.png  also draw every image of the file into a contact\n"
      "                          sheet; with several files, one sheet each, named\n"
      "                          after the file (SHEET-VQBLOCKS.VLO.png, ...)\n"
      "      --export=DIR        also write each file's images into DIR/FILE/ as\n"
      "                          indexed PNGs in the mode's colours (000.png, ...)\n"
      "                          and list its records in DIR/FILE/images.txt;\n"
      "                          zanpack puts edited ones back\n"
      "  -h, --help              show this text\n"
      "      --version           show the program's version\n"
      "\n"
      "Exit status: 0 when every file is sound; 1 when a file is missing, cannot be\n"
      "read, has no known mode or is damaged, or a sheet or an image cannot be\n"
      "written; 2 for bad arguments.\n");
}

// The sheet of one of several files: SHEET.png -> SHEET-NAME.png, made
// unique among the sheets of this run.
std::string sheet_name(const std::string& sheet, const std::string& file_name, std::set<std::string>& used) {
  std::string stem = sheet;
  // The ending is matched in any case: "out.PNG" with VQBLOCKS.VLO gives "out-VQBLOCKS.VLO.png". A
  // sheet named just ".png" keeps its whole name as the stem.
  if (stem.size() > 4 && ascii::lower(stem.substr(stem.size() - 4)) == ".png") stem.resize(stem.size() - 4);
  std::string name = stem + "-" + file_name + ".png";
  // Files of the same name can come from different folders; the second gets "-2" before the
  // ending, the third "-3".
  for (int n = 2; used.count(name) != 0; ++n) name = formatted("%s-%s-%d.png", stem.c_str(), file_name.c_str(), n);
  used.insert(name);
  return name;
}

// True when a sheet would be written over one of the graphics files shown.
bool names_an_input(const std::string& sheet, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::error_code ignored;
    // The plain comparison settles equal spellings without asking the file system; equivalent()
    // finds the same file behind another path or a link. The sheet usually does not exist yet, and
    // with an error code given that makes equivalent() return false instead of throwing.
    if (sheet == file || std::filesystem::equivalent(utf8_path(sheet), utf8_path(file), ignored)) return true;
  }
  return false;
}

}  // namespace

int zanview_main(int argc, char** argv) {
  // The values start above the range of a character, so they cannot collide with 'o', 'h' or the
  // ':' and '?' that getopt_long() returns.
  enum { OPTION_VERSION = 256, OPTION_EXPORT };
  static const option long_options[] = {
      {"output", required_argument, nullptr, 'o'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, OPTION_VERSION},
      {"export", required_argument, nullptr, OPTION_EXPORT},
      {nullptr, 0, nullptr, 0},
  };
  const char* sheet = nullptr;
  const char* export_dir = nullptr;
  opterr = 0;  // the messages below name the option as it was given
  for (;;) {
    // The leading colon in ":o:h" makes a missing argument come back as ':', apart from the '?' of
    // an unknown option, so each gets its own message.
    const int c = getopt_long(argc, argv, ":o:h", long_options, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'h':
        print_usage();
        return 0;
      case OPTION_VERSION:
        print_version("zanview");
        return 0;
      case 'o':
        // The test further down compares pointers, not text. With -o "" the empty string is an
        // argument of its own, so the option stands one place before it; with --output= optarg
        // points into the option's own argument.
        if (optarg[0] != 0) {
          sheet = optarg;
          break;
        }
        // An empty name, given after the option or as its own argument.
        return usage_error("zanview", "%s needs the name of a sheet",
                           option_given(argv[optind - 1] == optarg ? argv[optind - 2] : argv[optind - 1]).c_str());
      case OPTION_EXPORT:
        if (optarg[0] != 0) {
          export_dir = optarg;
          break;
        }
        return usage_error("zanview", "%s needs the name of a folder", "--export");
      case ':':
        // For a long option optopt holds the value from its table entry, here 257, which tells the
        // two options that take an argument apart.
        if (optopt == OPTION_EXPORT) {
          return usage_error("zanview", "%s needs the name of a folder", option_given(argv[optind - 1]).c_str());
        }
        return usage_error("zanview", "%s needs the name of a sheet", option_given(argv[optind - 1]).c_str());
      default:
        // An unknown short option leaves its letter in optopt; an unknown long one leaves 0 and is
        // named from argv instead.
        if (optopt != 0) return usage_error("zanview", "unknown option '-%c'", optopt);
        return usage_error("zanview", "unknown option '%s'", option_given(argv[optind - 1]).c_str());
    }
  }
  std::vector<std::string> files(argv + optind, argv + argc);
  if (files.empty()) return usage_error("zanview", "%s", "no graphics file given");

  bool captions = false;
  // The font is looked for only when a sheet is wanted. Doing without it costs the captions but
  // leaves the exit status alone.
  if (sheet != nullptr) {
    const std::string font = find_data_file(FONT_FILE_NAME);
    // The font loader speaks only when it cannot open the file.
    if (!font.empty() && load_font_from(font.c_str()) != 0) {
      captions = true;
    } else {
      std::fprintf(stderr, "zanview: font %s not found; the sheets have no captions\n", FONT_FILE_NAME);
    }
  }

  int status = 0;
  bool first = true;
  std::set<std::string> used_names;
  for (const std::string& path : files) {
    GraphicsFileView view;
    std::string error;
    // A file that cannot be scanned is skipped and the rest still get their turn.
    if (!scan_graphics_file(path, sheet != nullptr, view, error)) {
      std::fprintf(stderr, "zanview: %s: %s\n", visible(path).c_str(), visible(error).c_str());
      status = EXIT_DAMAGED;
      continue;
    }
    // The blank line goes between summaries only: a file that failed above has printed none and so
    // does not count as the first.
    if (!first) std::printf("\n");
    first = false;
    print_summary(view);
    for (const std::string& problem : view.problems) {
      std::fprintf(stderr, "zanview: %s: %s\n", visible(path).c_str(), visible(problem).c_str());
    }
    // Problems found in a file set the status but do not end its turn; the sheet and the images
    // are still attempted.
    if (!view.problems.empty()) status = EXIT_DAMAGED;
    if (sheet != nullptr) {
      const std::string out = files.size() == 1 ? std::string(sheet) : sheet_name(sheet, view.name, used_names);
      // The sheet is checked against every file of the command line, not just the current one,
      // since writing it could destroy one that is still to be read.
      if (names_an_input(out, files)) {
        std::fprintf(stderr, "zanview: %s: is one of the graphics files, no sheet written over it\n",
                     visible(out).c_str());
        status = EXIT_DAMAGED;
        continue;
      }
      const RgbImage image = render_sheet(view, captions);
      std::string reason;
      if (write_png(out.c_str(), image, &reason)) {
        std::printf("  sheet:       %s (%d x %d)\n", visible(out).c_str(), image.width, image.height);
      } else {
        std::fprintf(stderr, "zanview: %s: the sheet could not be written: %s\n", visible(out).c_str(),
                     visible(reason).c_str());
        status = EXIT_DAMAGED;
      }
    }
    if (export_dir != nullptr) {
      ExportResult exported;
      if (export_images(view, export_dir, exported, error)) {
        std::printf("  images:      %s/ (%ld picture%s)\n", visible(exported.folder).c_str(), exported.pictures,
                    exported.pictures == 1 ? "" : "s");
      } else {
        std::fprintf(stderr, "zanview: %s: the images could not be exported: %s\n", visible(path).c_str(),
                     visible(error).c_str());
        status = EXIT_DAMAGED;
      }
    }
    // Sends this file's lines out before the next file's messages on standard error, which keeps
    // the order where both go to one place.
    std::fflush(stdout);
  }
  return status;
}

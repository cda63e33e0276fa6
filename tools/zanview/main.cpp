// zanview: summaries and contact sheets of an adventure's graphics files.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "display/display.h"
#include "platform/host/files.h"
#include "platform/host/program_path.h"
#include "view.h"

// The display layer's words: the sheets are drawn through the graphics
// library, the captions at the font's own size.
int16_t tandy_backend = 0;
int16_t text_scale_x = 1;
int16_t text_scale_y = 1;

namespace {

constexpr int EXIT_DAMAGED = 1;
constexpr int EXIT_USAGE = 2;

void print_usage() {
  std::printf(
      "Usage: zanview [-o SHEET.png] FILE...\n"
      "Summarises an adventure's graphics files: VQBLOCKS and VQOBJECT (headerless),\n"
      "XXBLOCKS and XXOBJECT (headered), the mode taken from the extension: VHI,\n"
      "VLO, ELO, MGA, CLO or CHI.\n"
      "\n"
      "  -o, --output SHEET.png  also draw every image of the file into a contact\n"
      "                          sheet; with several files, one sheet each, named\n"
      "                          after the file (SHEET-VQBLOCKS.VLO.png, ...)\n"
      "  -h, --help              show this text\n"
      "\n"
      "Exit status: 0 when every file is sound; 1 when a file is missing, cannot be\n"
      "read, has no known mode or is damaged, or a sheet cannot be written; 2 for\n"
      "bad arguments.\n");
}

int usage_error(const char* format, const char* what) {
  std::fprintf(stderr, "zanview: ");
  std::fprintf(stderr, format, what);
  std::fprintf(stderr, "\nTry 'zanview --help'.\n");
  return EXIT_USAGE;
}

std::string lower_case(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The sheet of one of several files: SHEET.png -> SHEET-NAME.png, made
// unique among the sheets of this run.
std::string sheet_name(const std::string& sheet, const std::string& file_name, std::set<std::string>& used) {
  std::string stem = sheet;
  if (stem.size() > 4 && lower_case(stem.substr(stem.size() - 4)) == ".png") stem.resize(stem.size() - 4);
  std::string name = stem + "-" + file_name + ".png";
  for (int n = 2; used.count(name) != 0; ++n) name = formatted("%s-%s-%d.png", stem.c_str(), file_name.c_str(), n);
  used.insert(name);
  return name;
}

// The kit's font: in the current directory as the kit has it, else beside
// this program, else in the installed data directory.
std::string find_font() {
  if (file_exists(FONT_FILE_NAME)) return FONT_FILE_NAME;
  const std::string dir = program_directory();
  if (dir.empty()) return {};
  for (const std::string& path :
       {dir + "/" + FONT_FILE_NAME, dir + "/../share/zanthar/" + FONT_FILE_NAME}) {
    if (file_exists(path.c_str())) return path;
  }
  return {};
}

// True when a sheet would be written over one of the graphics files shown.
bool names_an_input(const std::string& sheet, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::error_code ignored;
    if (sheet == file || std::filesystem::equivalent(sheet, file, ignored)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const char* sheet = nullptr;
  std::vector<std::string> files;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      files.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "-h" || arg == "--help") {
      print_usage();
      return 0;
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 >= argc || argv[i + 1][0] == 0) return usage_error("%s needs the name of a sheet", argv[i]);
      sheet = argv[++i];
    } else {
      return usage_error("unknown option '%s'", argv[i]);
    }
  }
  if (files.empty()) return usage_error("%s", "no graphics file given");

  bool captions = false;
  if (sheet != nullptr) {
    const std::string font = find_font();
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
    if (!scan_graphics_file(path, sheet != nullptr, view, error)) {
      std::fprintf(stderr, "zanview: %s: %s\n", path.c_str(), error.c_str());
      status = EXIT_DAMAGED;
      continue;
    }
    if (!first) std::printf("\n");
    first = false;
    print_summary(view);
    for (const std::string& problem : view.problems) {
      std::fprintf(stderr, "zanview: %s: %s\n", path.c_str(), problem.c_str());
    }
    if (!view.problems.empty()) status = EXIT_DAMAGED;
    if (sheet != nullptr) {
      const std::string out = files.size() == 1 ? std::string(sheet) : sheet_name(sheet, view.name, used_names);
      if (names_an_input(out, files)) {
        std::fprintf(stderr, "zanview: %s: is one of the graphics files, no sheet written over it\n", out.c_str());
        status = EXIT_DAMAGED;
        continue;
      }
      const RgbImage image = render_sheet(view, captions);
      if (write_png(out.c_str(), image)) {
        std::printf("  sheet:       %s (%d x %d)\n", out.c_str(), image.width, image.height);
      } else {
        std::fprintf(stderr, "zanview: %s: the sheet could not be written\n", out.c_str());
        status = EXIT_DAMAGED;
      }
    }
    std::fflush(stdout);
  }
  return status;
}

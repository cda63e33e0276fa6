// The upgrade driver: banner, version detection, confirmation, the steps in
// order and the version stamp.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/command_line.h"
#include "platform/host/directory_lock.h"
#include "upgrader/file_steps.h"

using namespace adventure;

int exit_status(StepResult result) {
  switch (result) {
    case StepResult::carry_on:
    case StepResult::stop:
      return 0;
    case StepResult::fail:
      break;
  }
  return 1;
}

namespace {

void print_version_split(const char* format, int16_t version) {
  std::printf(format, version / 100, version % 100);
}

// The files of the steps that `version` calls for, checked while nothing is
// written yet.  Files that are missing are left to the steps, which report
// them in the kit's words.
bool check_files(int16_t version) {
  InputFile in;
  std::string path;
  if (version >= TEXT_VERSION) {
    // The stamp replaces PARAMS.DTA, reading the whole record back.
    const Opened params = open_data_file(in, PARAMS_FILE, true, path);
    if (params == Opened::refused) return false;
    if (params == Opened::open && in.size() < static_cast<int64_t>(ParamsRecord::size)) {
      report_too_short(PARAMS_FILE, ParamsRecord::size, in.size());
      return false;
    }
  } else {
    const Opened text = open_data_file(in, TEXT_FILE, true, path);
    if (text == Opened::refused) return false;
    CountHeader::Bytes header;
    if (text == Opened::open && read_text_layout(in, header) == TextLayout::refused) return false;
  }
  const Opened index = open_data_file(in, WORLD_INDEX_FILE, false, path);
  if (index == Opened::refused) return false;
  if (index == Opened::open) {
    int32_t count = 0;
    if (!read_counted_header(in, WORLD_INDEX_FILE, WorldIndexRecord::size, MAX_WORLDS, "worlds",
                             count)) {
      return false;
    }
    WorldIndexRecord::Bytes world_record;
    for (int32_t k = 0; k < count; ++k) {
      if (!read_record(in, world_record, WORLD_INDEX_FILE)) return false;
      const int16_t object_count = bytes::get_s16le(world_record, WorldIndexRecord::object_count);
      if (object_count == 0) continue;
      const WorldObjectName name = world_object_name(k);
      if (!check_world(k, object_count, nullptr, name.c_str())) return false;
      InputFile objects;
      const Opened opened = open_data_file(objects, name.c_str(), true, path);
      if (opened == Opened::refused) return false;
      if (opened == Opened::open && !check_world(k, object_count, &objects, name.c_str())) return false;
    }
  }
  const Opened players = open_data_file(in, PLAYERS_FILE, true, path);
  if (players == Opened::refused) return false;
  if (players == Opened::open) {
    int32_t count = 0;
    if (!read_counted_header(in, PLAYERS_FILE, PlayerRecord::size, MAX_RECORDS,
                             "statistics records", count)) {
      return false;
    }
  }
  return true;
}

}  // namespace

int16_t detect_version() {
  std::string path;
  switch (find_data_file(WORLD_INDEX_FILE, path)) {
    case Found::missing:
      std::printf("There is no game to upgrade!\n");
      return 0;
    case Found::refused:
      return -1;
    case Found::found:
      break;
  }
  switch (find_data_file(PARAMS_FILE, path)) {
    case Found::missing:
      return VERSION_100;
    case Found::refused:
      return -1;
    case Found::found:
      break;
  }
  // Whatever keeps PARAMS.DTA from being read as a regular file (a
  // directory, a FIFO, a device, no permission) ends the run here.
  InputFile in;
  if (!in.open(path.c_str())) {
    std::printf("File PARAMS.DTA exists, but can't be opened!\n");
    tell_open_failure(in, PARAMS_FILE);
    return 0;
  }
  uint8_t field[4];
  if (in.read(field) != sizeof field) {
    if (in.failed()) {
      std::printf("Can't read %s: %s\n", PARAMS_FILE, std::strerror(errno));
    } else {
      report_too_short(PARAMS_FILE, ParamsRecord::size, in.size());
    }
    return -1;
  }
  const int32_t version = bytes::get_s32le(field, 0);
  if (version < 0) {
    std::printf("File PARAMS.DTA holds no valid version number (%ld)\n",
                static_cast<long>(version));
    return -1;
  }
  if (version < CURRENT_VERSION) return static_cast<int16_t>(version);
  if (version == CURRENT_VERSION) {
    std::printf("Game is already current!\n");
    return 0;
  }
  print_version_split("This game requires at least version %d.%02d of ZANTHAR\n",
                      static_cast<int16_t>(static_cast<uint16_t>(version)));
  return 0;
}

namespace {

StepResult refused() {
  std::printf("Nothing has been changed.\n");
  return StepResult::fail;
}

}  // namespace

StepResult check_adventure(int16_t version) {
  return check_files(version) ? StepResult::carry_on : refused();
}

int stamp_version() {
  InputFile in;
  std::string path;
  if (find_data_file(PARAMS_FILE, path) == Found::refused) return 1;
  if (!in.open(path.c_str())) {
    std::printf("File PARAMS.DTA can't be opened for update!\n");
    tell_open_failure(in, PARAMS_FILE);
    return 1;
  }
  const size_t got = in.read(params_record);
  if (got != params_record.size()) {
    report_too_short(PARAMS_FILE, ParamsRecord::size, static_cast<int64_t>(got));
    return 1;
  }
  // Written by this run with the default parameters: the stamp would change
  // no byte.
  if (bytes::get_s32le(params_record, ParamsRecord::version) == CURRENT_VERSION) return 0;
  bytes::put_s32le(params_record, ParamsRecord::version, CURRENT_VERSION);
  // A new PARAMS.DTA, so that every other name of the old one (a hard-linked
  // backup) keeps the old version.
  ReplacementFile out;
  if (!out.create(TEMP_FILE, path)) {
    std::printf("Can't create temporary file\n");
    tell_reason(TEMP_FILE, out.error());
    return 0;
  }
  // As with the kit's own buffered stream, a failed write shows when the
  // file is closed: the kit's stamp ends without a word, status 255.
  out.write(params_record);
  // The kit stamped the file in place, so whatever follows the record stays,
  // in order.
  uint8_t rest[4096];
  size_t rest_got;
  while ((rest_got = in.read(rest)) > 0) out.write(std::span<const uint8_t>(rest, rest_got));
  if (in.failed()) {
    report_unread(in, PARAMS_FILE);
    return 1;
  }
  in.close();
  if (out.commit()) return 0;
  tell_reason(PARAMS_FILE, out.error());
  return 255;
}

namespace {

void print_help() {
  std::printf(
      "Usage: zanupd [!]\n"
      "Brings the ZANTHAR adventure in the current directory up to data format 1.30.\n"
      "\n"
      "Without an argument it tells which version it found and asks for a backup\n"
      "first; with one argument that starts with \"!\" it upgrades, rewriting every\n"
      "data file through a temporary file.  Graphics files are left to zanhdr.\n"
      "\n"
      "  --help     show this text\n"
      "  --version  show the program's version\n"
      "\n"
      "Exit status: 0 when the upgrade is done or there is nothing to do; 1 when a\n"
      "file is refused or cannot be read or written (nothing is lost), or another\n"
      "run is at work in the directory; 255 when the version stamp cannot be\n"
      "written to PARAMS.DTA.\n");
}

}  // namespace

int run_upgrader(int argc, char** argv) {
  // --help and --version alone; any other argument keeps the kit's rule.
  if (argc == 2 && printed_help_or_version(argv[1], "zanupd", print_help, false)) return 0;
  std::printf("ZANUPD - Adventure data upgrader.  (c) The makers of ZANTHAR\n");
  std::printf("ZANTHAR Version 1.30\n\n");
  const bool confirmed = argc == 2 && argv[1][0] == '!';
  // A confirmed run holds the directory from before it reads the version to
  // its end, so that no second run works on the same files.
  DirectoryLock lock;
  if (confirmed && !hold_current_directory(lock)) return 1;
  adventure_names.read(".");
  const int16_t version = detect_version();
  if (version == 0) return 0;
  if (version < 0) return exit_status(refused());
  if (!confirmed) {
    std::printf("WARNING: THIS PROGRAM WILL OVERWRITE THE ADVENTURE ON THE CURRENT\n");
    std::printf("         DIRECTORY.  YOU SHOULD MAKE A BACKUP COPY BEFORE YOU RUN\n");
    std::printf("         IT.  AFTER YOU HAVE MADE A BACKUP COPY, TYPE:\n\n");
    std::printf("         ZANUPD !\n\n");
    return 0;
  }
  StepResult result = check_adventure(version);
  if (result == StepResult::carry_on) remove_temporary_leftovers(adventure_names, TEMP_FILE);
  const auto major = static_cast<int16_t>(version / 100);
  const auto minor = static_cast<int16_t>(version % 100);
  if (result == StepResult::carry_on && version < TEXT_VERSION) {
    result = upgrade_to_101(major, minor);
  }
  if (result == StepResult::carry_on && version < CURRENT_VERSION) {
    result = upgrade_to_130(major, minor);
  }
  // PARAMS.DTA, whose version reads 1.30, comes only once every other file
  // is 1.30: a run that ended before leaves no sign of being current.
  if (result == StepResult::carry_on && version < TEXT_VERSION) {
    result = write_default_params();
  }
  if (result != StepResult::carry_on) return exit_status(result);
  return stamp_version();
}

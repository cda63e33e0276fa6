// Reading the pictures of a folder, checking every one of them, and only
// then writing the graphics file anew: the images whose pictures changed
// stored as the graphics library stores them, new ones after the last
// record, every other byte as it was.
#include "pack.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "display/display.h"
#include "fixer/graphics_images.h"
#include "platform/bytes/ascii.h"
#include "platform/bytes/bytes.h"
#include "platform/host/directory_listing.h"
#include "platform/host/directory_lock.h"
#include "platform/host/files.h"
#include "platform/host/names.h"
#include "platform/host/visible_text.h"

namespace {

// Packing is one straight run through pack_images, which first gathers and then writes. It takes
// the mode from the file name, locks the folder, reads the old file into memory and lists the
// pictures by number. Two passes over that map, one for the numbers and one for the contents, add
// every complaint to a shared problem list. Only when the list is empty is a second byte buffer
// built from the old one, and a replacement file then takes the old file's place. The old bytes
// are never altered, so they serve both for comparing and for copying.
constexpr int EXIT_REFUSED = 1;
// The new file's name while it is written, beside the old one.
constexpr const char* TEMP_NAME = "ZANPACK.$$$";

// A path split in two, so that the file can be looked up by its base name and the temporary file
// can be made in the same folder.
struct Place {
  std::string folder;  // "." for a bare name
  std::string base;
};

Place place_of(const std::string& path) {
  // Either kind of slash ends the folder part, whichever comes last: "art/A.VLO" gives "art" and
  // "A.VLO".
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return {".", path};
  // For "/A.VLO" the slash itself is kept as the folder, because an empty string would no longer
  // name the root.
  return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

std::string inside(const Place& place, const std::string& name) {
  // A bare name stays bare rather than becoming "./A.VLO", so messages show it in the form it was
  // typed.
  return place.folder == "." ? name : place.folder + "/" + name;
}

// Returns the exit status, so that a caller can report and leave in one statement. It serves the
// failures that end the run at once; faults in single pictures are collected instead.
int refused(const std::string& file, const std::string& what) {
  std::fprintf(stderr, "zanpack: %s: %s\n", visible(file).c_str(), visible(what).c_str());
  return EXIT_REFUSED;
}

// The pictures found in the folder, by image number.
struct Pictures {
  std::map<long, std::string> by_number;
  std::vector<std::string> problems;
};

Pictures find_pictures(const std::string& dir, const std::vector<std::string>& names, const std::string& file) {
  Pictures found;
  for (const std::string& name : names) {
    const long number = image_number(name);
    if (number < 0) {
      // Compared in lower case, so "Cat.PNG" is reported as well. Files of other kinds are passed
      // over silently and may share the folder with the pictures.
      const std::string lower = ascii::lower(name);
      if (lower.ends_with(".png")) {
        found.problems.push_back(formatted("%s/%s: is no image of %s (the images are named 000.png, 001.png, ...)",
                                           dir.c_str(), name.c_str(), file.c_str()));
      }
      continue;
    }
    // A second name for a number does not replace the first: emplace leaves the map alone and
    // hands back the entry already there, which the message then needs.
    const auto [at, fresh] = found.by_number.emplace(number, name);
    if (!fresh) {
      // Sorting the two names makes the message the same whatever order the folder was listed in.
      const std::string& first = std::min(at->second, name);
      const std::string& second = std::max(at->second, name);
      found.problems.push_back(formatted("%s/%s and %s name the same image: rename or remove one of them",
                                         dir.c_str(), first.c_str(), second.c_str()));
    }
  }
  return found;
}

}  // namespace

int pack_images(const std::string& given_file, const std::string& dir) {
  // This index picks the entry of graphics_modes and also the layout of the file, so a wrong
  // extension would make the records be cut at wrong places. Hence nothing is opened before it is
  // known.
  const int mode_index = graphics_mode_of_file_name(given_file);
  if (mode_index < 0) {
    return refused(given_file, "no graphics mode in the name (extension VHI, VLO, ELO, MGA, CLO or CHI)");
  }
  const GraphicsMode& mode = graphics_modes[mode_index];
  const Place place = place_of(given_file);

  // The file's folder held for the whole run, as by every program that
  // changes an adventure.
  DirectoryLock lock;
  // Taken before the file is read, so that no program honouring the lock can change the file
  // between the reading and the replacing.
  const DirectoryLock::Result held = lock.take(place.folder);
  const std::string shown_folder = place.folder == "." ? current_directory() : place.folder;
  if (held == DirectoryLock::Result::busy) {
    return refused(shown_folder, "in use by another ZANUPD, ZANHDR or ZANPACK; try again when it has finished");
  }
  if (held == DirectoryLock::Result::failed) {
    return refused(shown_folder, formatted("can't be locked: %s", std::strerror(lock.error())));
  }

  // The file's own name, found in any case.
  DirectoryNames names;
  names.read(place.folder);
  const NameMatch match = names.find(place.base);
  if (match.result == NameMatch::Result::ambiguous) {
    return refused(given_file, formatted("files %s and %s differ only in case: rename or remove one of them",
                                         match.name.c_str(), match.other.c_str()));
  }
  // With "vqblocks.vlo" given and "VQBLOCKS.VLO" on disk, the name on disk is used from here on,
  // so the replacement takes over that very file. A name that was not found stays as given, and
  // the read below reports it.
  const std::string file = match.result == NameMatch::Result::found ? inside(place, match.name) : given_file;
  if (entry_type(file.c_str()) == FileType::symbolic_link) {
    return refused(file, "is a symbolic link: packing would replace it with a file of its own");
  }
  std::vector<uint8_t> old_bytes;
  std::string reason;
  if (!read_whole_file(file.c_str(), old_bytes, reason)) return refused(file, "can't be read: " + reason);
  const GraphicsFileLayout layout = lay_out_graphics_file(old_bytes, mode_index);
  const bool object_file = is_object_file_name(file);

  std::vector<std::string> entries;
  if (!list_directory(dir, entries)) return refused(dir, formatted("can't be listed: %s", std::strerror(errno)));
  Pictures pictures = find_pictures(dir, entries, file);
  std::vector<std::string>& problems = pictures.problems;

  // Numbers past the last record: new images, one after another.
  long added = 0;
  // The map runs in rising order, so new numbers can be checked by counting. With 40 records,
  // pictures 40 and 41 raise added to 2, and a picture 43 is then refused because 42 was due. The
  // loop stops at the first fault, since the later numbers would only repeat it.
  for (const auto& [number, name] : pictures.by_number) {
    if (number < layout.records) continue;
    const std::string path = dir + "/" + name;
    if (number != layout.records + added) {
      problems.push_back(formatted("%s: is no image of %s: it has %ld images, and a new one must follow the last "
                                   "(%s)",
                                   path.c_str(), file.c_str(), layout.records,
                                   image_file_name(layout.records + added).c_str()));
      break;
    }
    if (layout.partial_size > 0) {
      problems.push_back(formatted("%s: no image can be added: %s ends in a partial record of %zu bytes",
                                   path.c_str(), file.c_str(), layout.partial_size));
      break;
    }
    // Adding records means raising two counts in the header later on, so the header has to be
    // there in full.
    if (layout.headered && layout.header_size < GraphicsFileHeader::size) {
      problems.push_back(formatted("%s: no image can be added: the header of %s is cut short", path.c_str(),
                                   file.c_str()));
      break;
    }
    if (number >= most_records(object_file)) {
      problems.push_back(formatted("%s: is past the last image %s may hold (%s can hold %d)", path.c_str(),
                                   file.c_str(), object_file ? "an object file" : "a graphics file",
                                   most_records(object_file)));
      break;
    }
    ++added;
  }

  // Every picture read and checked before anything is written.
  std::map<long, IndexedImage> changed;
  for (const auto& [number, name] : pictures.by_number) {
    // Numbers beyond the accepted new ones are not read: the first of them is already on the
    // problem list.
    if (number >= layout.records + added) continue;
    const std::string path = dir + "/" + name;
    std::vector<uint8_t> png;
    if (!read_whole_file(path.c_str(), png, reason)) {
      problems.push_back(formatted("%s: can't be read: %s", path.c_str(), reason.c_str()));
      // The loop goes on after a bad picture, so one run tells of all of them.
      continue;
    }
    IndexedImage picture;
    if (!read_image_picture(png, mode, picture, reason)) {
      problems.push_back(formatted("%s: %s", path.c_str(), reason.c_str()));
      continue;
    }
    if (number < layout.records) {
      const std::span<const uint8_t> record =
          std::span<const uint8_t>(old_bytes).subspan(layout.record_offset(number), layout.record_size());
      // Only a picture of an existing record can be dropped as unchanged. A new one has no old
      // record to compare with and always enters the map, so each added record is sure to get its
      // picture.
      if (picture_matches_record(picture, record, mode)) continue;
    }
    changed.emplace(number, std::move(picture));
  }
  // Up to here only memory has changed, so leaving needs no undoing.
  if (!problems.empty()) {
    for (const std::string& problem : problems) std::fprintf(stderr, "zanpack: %s\n", visible(problem).c_str());
    std::fprintf(stderr, "zanpack: %s is left as it was\n", visible(file).c_str());
    return EXIT_REFUSED;
  }
  // An empty map also means that nothing was added, because every accepted new picture is in it.
  if (changed.empty()) {
    std::printf("%s: every image is as it was; the file is left as it is\n", visible(file).c_str());
    return 0;
  }

  // The new file: the old bytes with the changed records stored anew, and
  // the new records in the place of what followed the last one.
  display_set_mode(mode.mode_number);
  // Copies everything before the tail. The new records are appended next and the tail last, so no
  // old record moves and record_offset holds for old and new numbers alike.
  std::vector<uint8_t> bytes(old_bytes.begin(), old_bytes.begin() + static_cast<ptrdiff_t>(layout.tail_offset()));
  long defined_added = 0;
  for (long i = 0; i < added; ++i) {
    std::vector<uint8_t> record(layout.record_size());
    // A headered object file holds its slots as zanhdr labelled them; a
    // headerless one gets them from zanhdr.
    if (layout.headered && object_file) label_slot(record, static_cast<int>(layout.records + i));
    // Read after the labelling, so that a mark set by label_slot is counted.
    if (mark_is_defined(bytes::get_s8(record, ImageRecord::mark))) ++defined_added;
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  bytes.insert(bytes.end(), old_bytes.begin() + static_cast<ptrdiff_t>(layout.tail_offset()), old_bytes.end());
  long modified = 0;
  // Runs once the buffer has its final size: a span taken before an insert could be left pointing
  // at freed memory.
  for (const auto& [number, picture] : changed) {
    store_picture(picture, mode, std::span<uint8_t>(bytes).subspan(layout.record_offset(number), layout.record_size()));
    // The map holds new pictures too, but those are reported separately as added.
    if (number < layout.records) ++modified;
  }
  if (added > 0 && layout.headered) {
    // The header's counts, low 8 bits each, grown by the new records.
    const std::span<uint8_t> header(bytes);
    // The cast keeps the low byte: a count of 250 grown by 10 is 260 and is stored as 4.
    bytes::put_u8(header, GraphicsFileHeader::record_count,
                  static_cast<uint8_t>(bytes::get_u8(header, GraphicsFileHeader::record_count) + added));
    bytes::put_u8(header, GraphicsFileHeader::defined_count,
                  static_cast<uint8_t>(bytes::get_u8(header, GraphicsFileHeader::defined_count) + defined_added));
  }
  display_set_mode(-1);

  ReplacementFile out;
  // The three steps depend on each other and stop at the first failure, so commit is reached only
  // when all the bytes have been written.
  if (!out.create(inside(place, TEMP_NAME), file) || !out.write(bytes) || !out.commit()) {
    std::fprintf(stderr, "zanpack: %s: can't be written: %s; the file is left as it was\n", visible(file).c_str(),
                 std::strerror(out.error()));
    return EXIT_REFUSED;
  }
  std::printf("%s: %ld image%s changed, %ld added\n", visible(file).c_str(), modified, modified == 1 ? "" : "s",
              added);
  return 0;
}

// Reading a graphics file record by record and checking it against its form.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fixer/graphics_images.h"
#include "platform/bytes/ascii.h"
#include "platform/bytes/bytes.h"
#include "platform/host/files.h"
#include "view.h"

namespace {

// Only '/' separates components. A path without one comes back whole, and a path ending in one
// gives an empty name.
std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why a graphics file could not be opened.
std::string open_failure(const InputFile& input) { return "cannot open: " + open_failure_reason(input); }

// high_slot and negative count records that are in below_undefined as well, so only the other four
// counts add up to the number of records. A mark of 80h is -128 as a signed byte and raises both
// below_undefined and negative.
void count_mark(MarkCounts& marks, int8_t mark) {
  if (mark_is_defined(mark)) {
    ++marks.below_undefined;
    if (mark == MARK_HIGH_SLOT) ++marks.high_slot;
    if (mark < 0) ++marks.negative;
  } else if (mark == MARK_UNDEFINED) {
    ++marks.undefined;
  } else if (mark == MARK_END) {
    // Only a headered file gets here with this mark; the scan of a headerless one stops at it
    // before counting.
    ++marks.end;
  } else {
    ++marks.above_end;
  }
}

// Runs after the record loop, as it compares the header with the final counts.
void check_header(GraphicsFileView& view) {
  // A short header leaves the rest of view.header at zero, and comparing those zeros would report
  // mismatches that are not in the file.
  if (view.size < static_cast<int64_t>(GraphicsFileHeader::size)) {
    view.problems.push_back(formatted("header cut short: %lld of %zu bytes", static_cast<long long>(view.size),
                                      GraphicsFileHeader::size));
    return;
  }
  const std::span<const uint8_t> header(view.header);
  // Just one byte is stored, so a file of 300 records agrees with a header that says 44 (300 -
  // 256).
  const unsigned said_records = bytes::get_u8(header, GraphicsFileHeader::record_count);
  const unsigned said_defined = bytes::get_u8(header, GraphicsFileHeader::defined_count);
  // The header keeps the low 8 bits of each count.
  if (said_records != (static_cast<unsigned long>(view.records) & 0xFF)) {
    view.problems.push_back(formatted("header says %u records, the file holds %ld", said_records, view.records));
  }
  const long defined = view.marks.below_undefined;
  if (said_defined != (static_cast<unsigned long>(defined) & 0xFF)) {
    view.problems.push_back(formatted("header says %u defined, the file holds %ld", said_defined, defined));
  }
  if (bytes::get_u16le(header, GraphicsFileHeader::reserved) != 0) {
    view.problems.push_back("header's reserved bytes are not zero");
  }
}

}  // namespace

// The index must be from 0 to kept_records - 1; nothing checks it. The span points into kept and
// holds only while kept is unchanged.
std::span<const uint8_t> GraphicsFileView::record(long index) const {
  const auto size_of_record = static_cast<size_t>(geometry().record_size);
  return std::span<const uint8_t>(kept).subspan(static_cast<size_t>(index) * size_of_record, size_of_record);
}

const char* kind_text(FileKind kind) {
  switch (kind) {
    case FileKind::block: return "block file";
    case FileKind::object: return "object file";
    case FileKind::unknown: break;
  }
  return "file";
}

FileKind kind_of_file_name(const std::string& name) {
  // Folder and case are dropped before comparing, so "games/vqblocks.vhi" is a block file. The
  // prefixes include the dot, so a longer stem such as VQBLOCKS2 stays unknown.
  const std::string base = ascii::upper(base_name(name));
  if (is_object_file_name(base)) return FileKind::object;
  for (const char* prefix : {"VQBLOCKS.", "XXBLOCKS."}) {
    if (base.starts_with(prefix)) return FileKind::block;
  }
  return FileKind::unknown;
}

bool scan_graphics_file(const std::string& path, bool keep_records, GraphicsFileView& view, std::string& error) {
  // Everything from an earlier scan is cleared, so a view can be used again without old counts or
  // problems adding up.
  view = GraphicsFileView{};
  view.path = path;
  view.name = base_name(path);
  view.mode_index = graphics_mode_of_file_name(path);
  // This has to be settled before anything asks for geometry(), which uses mode_index as a table
  // index.
  if (view.mode_index < 0) {
    const size_t dot = view.name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : view.name.substr(dot + 1);
    error = extension.empty() ? "no graphics mode in the name (extension VHI, VLO, ELO, MGA, CLO or CHI)"
                              : formatted("unknown graphics mode \"%s\" (extension VHI, VLO, ELO, MGA, CLO or CHI)",
                                          extension.c_str());
    return false;
  }
  view.kind = kind_of_file_name(path);

  InputFile input;
  if (!input.open(path.c_str())) {
    error = open_failure(input);
    return false;
  }
  view.size = input.size();
  uint8_t first = 0;
  // One byte decides the form. An empty file gives no byte and counts as headerless.
  const size_t probed = input.read(std::span<uint8_t>(&first, 1));
  if (input.failed()) {
    error = "cannot be read";
    return false;
  }
  view.form = probed == 1 && first == HEADER_TAG ? FileForm::headered : FileForm::headerless;
  // Back to the start for the records (and the header).
  input.close();
  if (!input.open(path.c_str())) {
    error = open_failure(input);
    return false;
  }
  int64_t offset = 0;
  if (view.form == FileForm::headered) {
    // offset takes the bytes really read, which are fewer than a header when the file is cut
    // short.
    offset = static_cast<int64_t>(input.read(view.header));
  }

  const auto record_size = static_cast<size_t>(view.geometry().record_size);
  std::vector<uint8_t> record(record_size);
  for (;;) {
    const size_t got = input.read(record);
    if (got == 0) break;
    // A short record may end before its mark; the 0 is only a filler, since such a record is never
    // counted.
    const int8_t mark = got > ImageRecord::mark ? bytes::get_s8(record, ImageRecord::mark) : 0;
    // Tested before the length, so an end record that is itself cut short still ends the file and
    // is not reported as a partial record. In a headered file the same mark belongs to an ordinary
    // record.
    const bool end_record = view.form == FileForm::headerless && got > ImageRecord::mark && mark == MARK_END;
    if (end_record) {
      view.end_index = view.records;
      // offset is still the start of the end record. Three records of 100 bytes, an end record and
      // 20 more bytes give 420 - 300 - 100 = 20.
      view.after_end = view.size - offset - static_cast<int64_t>(got);
      break;
    }
    if (got < record_size) {
      view.problems.push_back(formatted("trailing partial record of %zu bytes at offset %lld", got,
                                        static_cast<long long>(offset)));
      break;
    }
    count_mark(view.marks, mark);
    // Past the limit, records are still counted and checked but no longer stored, so records can
    // exceed kept_records.
    if (keep_records && view.kept_records < SHEET_MAX_RECORDS) {
      view.kept.insert(view.kept.end(), record.begin(), record.end());
      ++view.kept_records;
    }
    ++view.records;
    offset += static_cast<int64_t>(got);
  }
  // A failed read ends the loop like the end of the file does, so it is told apart only here. The
  // records read before it stay in the view and the scan still returns true.
  if (input.failed()) {
    view.problems.push_back(formatted("read error after %ld records", view.records));
  }
  input.close();

  if (view.size == 0) view.problems.push_back("the file is empty");
  // VQ... files are the headerless originals, XX... the headered copies.
  const std::string base = ascii::upper(view.name);
  // An empty file is headerless merely for want of a first byte, so its form is not held against
  // its name.
  if (view.kind != FileKind::unknown && view.size > 0) {
    if (view.form == FileForm::headered && base.starts_with("VQ")) {
      view.problems.push_back("named as a headerless file, but it has a header");
    } else if (view.form == FileForm::headerless && base.starts_with("XX")) {
      view.problems.push_back("named as a headered file, but it has no header");
    }
  }
  if (view.form == FileForm::headered) check_header(view);
  // At most one of the two complaints about the count is made; an object file over its own limit
  // is not also measured against the header's.
  if (view.is_object_file() && view.records > OBJECT_FILE_MAX_RECORDS) {
    view.problems.push_back(formatted("%ld records, more than an object file holds (%d)", view.records,
                                      OBJECT_FILE_MAX_RECORDS));
  } else if (view.records > HEADER_MAX_RECORDS) {
    view.problems.push_back(
        formatted("%ld records, more than a header can count (%d)", view.records, HEADER_MAX_RECORDS));
  }
  return true;
}

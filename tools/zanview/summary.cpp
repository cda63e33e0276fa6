// The summary of a graphics file: form, mode, counts, marks and problems.
#include <cstdio>

#include "platform/host/visible_text.h"
#include "view.h"

// Prints what the scan stored and reads no file itself. The view must come from a scan that
// succeeded, since mode() and geometry() index the mode table with mode_index.
void print_summary(const GraphicsFileView& view) {
  const GraphicsMode& mode = view.mode();
  const TileGeometry& g = view.geometry();
  std::printf("%s\n", visible(view.path).c_str());
  // With a short header the count bytes may never have been read and would print as zeros, so they
  // are left out.
  if (view.form == FileForm::headered && view.size < static_cast<int64_t>(GraphicsFileHeader::size)) {
    std::printf("  form:        headered (header cut short)\n");
  } else if (view.form == FileForm::headered) {
    std::printf("  form:        headered (header: %u records, %u defined)\n",
                static_cast<unsigned>(view.header[GraphicsFileHeader::record_count]),
                static_cast<unsigned>(view.header[GraphicsFileHeader::defined_count]));
  } else {
    std::printf("  form:        headerless\n");
  }
  // An unknown kind is worded here, because kind_text() would give just "file".
  const bool known_kind = view.kind != FileKind::unknown;
  std::printf("  kind:        %s\n", known_kind ? kind_text(view.kind) : "unknown (read as a block file)");
  std::printf("  mode:        %s (mode %d, %d x %d, %d colours)\n", mode.name, mode.mode_number, mode.screen().width,
              mode.screen().height, mode.screen().colours);
  std::printf("  geometry:    %d x %d pixels, library image %d bytes, record %d bytes\n", g.width, g.height,
              g.library_image_size, g.record_size);
  std::printf("  records:     %ld\n", view.records);
  std::printf("  defined:     %ld (mark below \"b\")\n", view.marks.below_undefined);
  // after_end means something only when an end record was found.
  if (view.end_index >= 0) {
    std::printf("  end record:  index %ld, %lld bytes behind it\n", view.end_index,
                static_cast<long long>(view.after_end));
  } else {
    std::printf("  end record:  none\n");
  }
  const MarkCounts& m = view.marks;
  // The two counts in brackets are part of the first one. The four outside them add up to the
  // records line; a headerless file's end record is in neither.
  std::printf("  marks:       below \"b\" %ld (1: %ld, 80h-FFh: %ld), \"b\" %ld, \"c\" %ld, above \"c\" %ld\n",
              m.below_undefined, m.high_slot, m.negative, m.undefined, m.end, m.above_end);
  if (view.problems.empty()) std::printf("  problems:    none\n");
  for (const std::string& problem : view.problems) std::printf("  problem:     %s\n", visible(problem).c_str());
}

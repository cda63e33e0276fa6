// What a message calls each kind of entry, and why a file could not be
// opened, on every system.
#include "platform/host/files.h"

#include <cstring>

#include "platform/host/visible_text.h"

// Turns the type and errno that a failed InputFile::open() leaves in the object into message text;
// both message builders take their words for special files from this switch.
const char* file_type_text(FileType type) {
  switch (type) {
    case FileType::missing: return "missing";
    case FileType::regular: return "a regular file";
    case FileType::directory: return "a directory";
    case FileType::fifo: return "a FIFO";
    case FileType::device: return "a device";
    case FileType::socket: return "a socket";
    case FileType::symbolic_link: return "a symbolic link";
    // Leaves the switch, so a value outside the enumeration gets the same text.
    case FileType::other: break;
  }
  return "not a regular file";
}

std::string open_failure_reason(const InputFile& in) {
  switch (in.open_type()) {
    case FileType::missing:
    case FileType::regular:
    // A refused directory carries EISDIR, so the system's own text already names the cause.
    case FileType::directory:
      return std::strerror(in.open_error());
    default:
      break;
  }
  return formatted("%s, not a regular file", file_type_text(in.open_type()));
}

std::string open_refusal(const char* name, const InputFile& in) {
  switch (in.open_type()) {
    case FileType::missing:
    case FileType::regular:
      return formatted("File %s can't be opened: %s", name, std::strerror(in.open_error()));
    // Needs its own case: the last line would say "is not a regular file, not a regular file".
    case FileType::other:
      return formatted("File %s is not a regular file", name);
    default:
      break;
  }
  return formatted("File %s is %s, not a regular file", name, file_type_text(in.open_type()));
}

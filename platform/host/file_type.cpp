// What a message calls each kind of entry, on every system.
#include "platform/host/files.h"

const char* file_type_text(FileType type) {
  switch (type) {
    case FileType::missing: return "missing";
    case FileType::regular: return "a regular file";
    case FileType::directory: return "a directory";
    case FileType::fifo: return "a FIFO";
    case FileType::device: return "a device";
    case FileType::socket: return "a socket";
    case FileType::symbolic_link: return "a symbolic link";
    case FileType::other: break;
  }
  return "not a regular file";
}

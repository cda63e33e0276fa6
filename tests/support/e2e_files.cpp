// The shared test helpers that work on files, the same on a POSIX system
// and in the browser build (under node, on the machine's own files); the
// programs are started by e2e.cpp, Windows has e2e_windows.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "e2e.h"

namespace fs = std::filesystem;

namespace e2e {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise the pattern would begin at the root directory.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zan-e2e-XXXXXX";
  // mkdtemp overwrites the X's in place, so it gets a writable copy that ends in a NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

// The error_code overload keeps remove_all from throwing out of a destructor. Symbolic links are
// removed, not followed, so what they point to outside the directory stays.
TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

bool TempDir::exists(const std::string& name) const {
  std::error_code ignored;
  // symlink_status looks at the entry itself; status would follow a dangling link and answer
  // not_found.
  return fs::symlink_status(file(name), ignored).type() != fs::file_type::not_found;
}

RunResult run(const std::string& program, const std::string& dir,
              const std::vector<std::string>& args, const RunOptions& options) {
  // The temporary Process lives until finish() has returned, so its destructor meets a run already
  // waited for.
  return Process(program, dir, args, options).finish();
}

RunOptions careful() {
  RunOptions options;
  options.no_permission_override = true;
  return options;
}

namespace {

// Turns a failed system call into an exception carrying errno's text.
void check(bool done, const std::string& what) {
  if (!done) throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

void Place::link(const std::string& name, const std::string& target) const {
  std::string to = target;
  // The bytes must be copied outside before the entry is removed below. A missing entry reads as
  // empty, so the link then leads to an empty file.
  if (to.empty()) {
    to = outside.file(name);
    write_file(to, dir.read(name));
  }
  // symlink refuses a name that is taken, so the old entry goes first; removing one that is not
  // there is no error.
  fs::remove(dir.file(name));
  check(::symlink(to.c_str(), dir.file(name).c_str()) == 0, "symlink " + name);
}

void Place::fifo(const std::string& name) const {
  fs::remove(dir.file(name));
  check(::mkfifo(dir.file(name).c_str(), 0644) == 0, "mkfifo " + name);
}

void Place::directory(const std::string& name) const {
  fs::remove(dir.file(name));
  check(::mkdir(dir.file(name).c_str(), 0755) == 0, "mkdir " + name);
}

void Place::unreadable(const std::string& name) const {
  check(::chmod(dir.file(name).c_str(), 0) == 0, "chmod " + name);
}

std::string lower_case(std::string name) {
  for (char& c : name) {
    // ASCII letters alone, whatever the locale; other bytes pass through unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::string mixed_case(std::string name) {
  // Positions count from 0 and include the dot: in "TEXT.DTA" the letters at 1, 3, 5 and 7 change,
  // giving "TeXt.dTa".
  for (size_t i = 1; i < name.size(); i += 2) {
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  }
  return name;
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A stream that failed to open yields no characters, hence the empty result for a missing file.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Snapshot snapshot(const std::string& dir) {
  Snapshot files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // Links are tested first because is_directory and is_regular_file follow them: a link to a
    // directory would otherwise be recorded as "<dir>".
    if (entry.is_symlink()) {
      files[name] = bytes_of("-> " + fs::read_symlink(entry.path()).string());
    } else if (entry.is_directory()) {
      files[name] = bytes_of("<dir>");
    } else if (!entry.is_regular_file()) {
      files[name] = bytes_of("<special>");  // a FIFO or a device: never read
    } else {
      files[name] = read_file(entry.path().string());
    }
  }
  return files;
}

}  // namespace e2e

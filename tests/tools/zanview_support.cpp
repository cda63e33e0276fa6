#include "zanview_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/bytes.h"

namespace zanview_test {

GraphicsFileBuilder& GraphicsFileBuilder::header(uint8_t record_count, uint8_t defined_count) {
  Bytes head(GraphicsFileHeader::size, 0);
  bytes::put_u8(head, GraphicsFileHeader::tag, HEADER_TAG);
  bytes::put_u8(head, GraphicsFileHeader::record_count, record_count);
  bytes::put_u8(head, GraphicsFileHeader::defined_count, defined_count);
  return raw(head);
}

GraphicsFileBuilder& GraphicsFileBuilder::record(int8_t mark, const char* label, const PixelRule& pixels) {
  Bytes record(static_cast<size_t>(geometry_.record_size));
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7 + 3);
  for (size_t i = 0; i < ImageRecord::label_size; ++i) record[ImageRecord::label + i] = static_cast<uint8_t>('A' + i);
  if (label != nullptr) std::memcpy(record.data() + ImageRecord::label, label, std::strlen(label) + 1);
  bytes::put_u8(record, ImageRecord::mark, static_cast<uint8_t>(mark));
  for (int x = 0; x < geometry_.width; ++x) {
    for (int y = 0; y < geometry_.height; ++y) {
      bytes::put_u8(record, ImageRecord::pixel(x, y, geometry_.height), pixels ? pixels(x, y) : 0);
    }
  }
  return raw(record);
}

GraphicsFileBuilder& GraphicsFileBuilder::records(int count, int8_t mark) {
  for (int i = 0; i < count; ++i) record(mark);
  return *this;
}

GraphicsFileBuilder& GraphicsFileBuilder::raw(const Bytes& more) {
  bytes_.insert(bytes_.end(), more.begin(), more.end());
  return *this;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zanview-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool TempDir::exists(const std::string& name) const {
  std::error_code ignored;
  return std::filesystem::exists(file(name), ignored);
}

void TempDir::write(const std::string& name, const Bytes& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) std::abort();
}

namespace {

std::string read_all(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  return text;
}

}  // namespace

RunResult run_zanview(const std::string& dir, const std::vector<std::string>& args) {
  const std::string program = ZAN_BUILD_DIR "/zanview";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // Standard error goes to a file beside the test's directory, so that the
  // two streams cannot block each other.
  std::string err_name = dir + ".stderr-XXXXXX";
  const int err_fd = ::mkstemp(err_name.data());
  if (err_fd < 0) std::abort();
  int out_pipe[2];
  if (::pipe(out_pipe) != 0) std::abort();
  const pid_t child = ::fork();
  if (child < 0) std::abort();
  if (child == 0) {
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::dup2(err_fd, STDERR_FILENO);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    const int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(null_in, STDIN_FILENO);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  RunResult result;
  result.out = read_all(out_pipe[0]);
  ::close(out_pipe[0]);
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  ::lseek(err_fd, 0, SEEK_SET);
  result.err = read_all(err_fd);
  ::close(err_fd);
  ::unlink(err_name.c_str());
  return result;
}

}  // namespace zanview_test

#include "fixer_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zanhdr-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool TempDir::exists(const std::string& name) const {
  std::error_code ignored;
  return std::filesystem::symlink_status(file(name), ignored).type() !=
         std::filesystem::file_type::not_found;
}

Bytes TempDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempDir::write(const std::string& name, const Bytes& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) std::abort();
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

Bytes image_record(const TileGeometry& geometry, int8_t mark, const char* label, uint8_t seed) {
  Bytes record(static_cast<size_t>(geometry.record_size));
  for (size_t i = 0; i < record.size(); ++i) {
    record[i] = static_cast<uint8_t>(seed * 31 + i * 7 + 3);
  }
  for (size_t i = 0; i < ImageRecord::label_size; ++i) record[ImageRecord::label + i] = static_cast<uint8_t>('A' + i);
  if (label != nullptr) std::memcpy(record.data() + ImageRecord::label, label, std::strlen(label) + 1);
  record[ImageRecord::mark] = static_cast<uint8_t>(mark);
  return record;
}

Bytes join(const std::vector<Bytes>& records) {
  Bytes all;
  for (const Bytes& record : records) all.insert(all.end(), record.begin(), record.end());
  return all;
}

Bytes headered(uint8_t record_count, uint8_t defined_count, const Bytes& records) {
  Bytes file = {'.', record_count, defined_count, 0, 0};
  file.insert(file.end(), records.begin(), records.end());
  return file;
}

RunResult run_zanhdr(const std::string& dir, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env) {
  const std::string program = ZAN_BUILD_DIR "/zanhdr";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  int out_pipe[2];
  if (::pipe(out_pipe) != 0) std::abort();
  const pid_t child = ::fork();
  if (child < 0) std::abort();
  if (child == 0) {
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    const int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(null_in, STDIN_FILENO);
    ::unsetenv("ZANHDR_SCREENSHOT");
    ::unsetenv("ZAN_TEST_KILL_AT");
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  RunResult result;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(out_pipe[0], chunk, sizeof chunk);
    if (got <= 0) break;
    result.out.append(chunk, static_cast<size_t>(got));
  }
  ::close(out_pipe[0]);
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return result;
}

std::string usage_text() {
  return "Usage: ZANHDR [-CLO|-CHI|-VHI|-VLO|..]\n"
         " VHI - VGA   640x400,  16 Color Graphics\n"
         " VLO - VGA   320x200, 256 Color Graphics\n"
         " ELO - EGA   640x200,  16 Color Graphics\n"
         " MGA - MCGA  320x200,  16 Color Graphics\n"
         " CHI - CGA   640x200,   2 Color Graphics\n"
         " CLO - CGA   320x200,   4 Color Graphics\n"
         " TDY - TANDY NOT SUPPORTED. USE ORIGINAL GRAPHICS FILES.\n";
}

// The end-to-end helpers on Windows: programs started with CreateProcessW,
// their output read through a pipe (standard error through a file).  What
// only POSIX has is refused loudly: a file size limit, a pseudo-terminal and
// a program started without standard output, a run without root's power,
// and stopping a program midway (Process).
#include "e2e.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Converts in two calls, the first only asking for the length. As the size is passed explicitly,
// no terminating NUL is counted or written. Empty text returns early because the system call
// treats a length of 0 as an error.
std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// The way back from wide(), with the same two calls and the same early return for empty text.
std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// One argument quoted the way CommandLineToArgvW and the C runtime read it.
std::wstring command_argument(const std::wstring& argument) {
  // An empty argument must be quoted or it would vanish from the command line. Backslashes alone
  // need no quoting, since they are special only in front of a quote.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    // Held back until the next character is known, as that decides how many must be written.
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote each backslash is doubled and one more escapes the quote itself: one
    // backslash and a quote become three backslashes and a quote. Before anything else they stay
    // as they are.
    if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
    else out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // Trailing backslashes stand before the closing quote, so they are doubled to keep it from being
  // escaped: an argument with a space that ends in one backslash ends in two and the quote.
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

// The environment of this process with the options' variables set.
std::wstring environment_with(const std::vector<std::string>& settings) {
  std::vector<std::wstring> entries;
  wchar_t* block = GetEnvironmentStringsW();
  // The block is a run of NUL-terminated strings closed by an empty one, which ends the loop.
  for (const wchar_t* at = block; *at != L'\0'; at += std::wcslen(at) + 1) entries.emplace_back(at);
  FreeEnvironmentStringsW(block);
  for (const std::string& setting : settings) {
    const std::wstring entry = wide(setting);
    // The '=' is kept in the name so that setting PATH does not also match PATHEXT.
    const std::wstring name = entry.substr(0, entry.find(L'=') + 1);
    // Windows ignores case in variable names, so "Path=" gives way to "PATH=". Removing the old
    // entry first keeps the block free of duplicates; of two settings with one name the later
    // wins.
    std::erase_if(entries, [&](const std::wstring& e) { return _wcsnicmp(e.c_str(), name.c_str(), name.size()) == 0; });
    entries.push_back(entry);
  }
  std::wstring out;
  for (const std::wstring& e : entries) {
    out += e;
    out += L'\0';
  }
  // The extra NUL ends the whole block.
  out += L'\0';
  return out;
}

// Reads until the end of a file, or until a pipe's last write handle is closed, when ReadFile
// fails.
std::string read_all(HANDLE file) {
  std::string out;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) out.append(chunk, got);
  return out;
}

}  // namespace

TempDir::TempDir() {
  std::random_device random;
  const fs::path base = fs::temp_directory_path();
  // CreateDirectoryW fails on a name that exists, so success means the directory is new; a clash
  // just draws another number.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / ("zan-e2e-" + std::to_string(random()));
    if (CreateDirectoryW(candidate.wstring().c_str(), nullptr)) {
      path_ = utf8(candidate.wstring());
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(fs::path(wide(path_)), ignored);
}

bool TempDir::exists(const std::string& name) const {
  std::error_code ignored;
  return fs::symlink_status(fs::path(wide(file(name))), ignored).type() != fs::file_type::not_found;
}

RunResult run(const std::string& program, const std::string& dir, const std::vector<std::string>& args,
              const RunOptions& options) {
  // Refused before any handle is opened, so there is nothing to undo.
  if (options.file_size_limit >= 0 || options.terminal || options.stdout_closed || options.no_permission_override) {
    throw std::logic_error("file size limits, pseudo-terminals, a missing stdout and permissions are POSIX alone");
  }
  std::wstring application = wide(program);
  if (!fs::exists(fs::path(application)) && fs::exists(fs::path(application + L".exe"))) application += L".exe";
  std::wstring command_line = command_argument(application);
  // The program's own name comes first, as argv[0]. CreateProcessW may write into this buffer,
  // which is why it is a mutable string.
  for (const std::string& a : args) command_line += L" " + command_argument(wide(a));

  // Handles made with this can be inherited by the child, which the redirected streams depend on.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out_read = nullptr;
  HANDLE out_write = nullptr;
  if (!CreatePipe(&out_read, &out_write, &inherit, 0)) throw std::runtime_error("pipe failed");
  // The child gets only the write end; the read end stays with this process.
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  HANDLE null_in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                               nullptr);
  // A file rather than a pipe, so that the two streams cannot block each other.
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  std::wstring err_name;
  if (options.capture_stderr) {
    wchar_t temp_dir[MAX_PATH + 1];
    wchar_t temp_file[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp_dir);
    // With 0 as its number this call creates the file as well as naming it; CreateFileW below
    // reopens it with an inheritable handle.
    GetTempFileNameW(temp_dir, L"zan", 0, temp_file);
    err_name = temp_file;
    err = CreateFileW(temp_file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (err == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make a file for stderr");
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_in;
  startup.hStdOutput = out_write;
  startup.hStdError = err;
  std::wstring environment = environment_with(options.env);
  PROCESS_INFORMATION process{};
  const std::wstring directory = wide(dir);
  // Wine, pressed hard by many tests at once, may fail a start now and then:
  // a program that is there gets two more tries.
  BOOL started = FALSE;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT, environment.data(), directory.c_str(), &startup, &process);
  }
  // This copy of the write end must go before the output is read: while it is open the pipe never
  // ends, and the join below would wait forever.
  CloseHandle(out_write);
  CloseHandle(null_in);
  RunResult result;
  if (!started) {
    const DWORD error = GetLastError();
    CloseHandle(out_read);
    if (options.capture_stderr) CloseHandle(err);
    throw std::runtime_error("cannot start " + program + ": system error " + std::to_string(error));
  }
  // The output is read beside the wait, so that a hang is cut off.
  std::thread reader([&] { result.out = read_all(out_read); });
  // The timeout is given in seconds and the wait takes milliseconds: 60 becomes 60000.
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(options.timeout_seconds) * 1000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess only starts the ending, so the exit code is asked for after this second
    // wait. A run cut off here reports timed_out with status 1.
    WaitForSingleObject(process.hProcess, INFINITE);
    result.timed_out = true;
  }
  // The thread writes result.out, so nothing may use the result before this join.
  reader.join();
  CloseHandle(out_read);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  // The host's test hook ends a process with the status a shell shows for
  // one killed by SIGKILL; there are no signals here.
  if (status == 128 + SIGKILL) {
    // The status is left at -1, as RunResult promises for a run ended by a signal: 137 is reported
    // as signal 9.
    result.signal = SIGKILL;
  } else {
    result.status = static_cast<int>(status);
  }
  if (options.capture_stderr) {
    // The child wrote through an inherited copy of this handle, and the two share one file
    // position, now at the end of the text; without the rewind nothing would be read.
    SetFilePointer(err, 0, nullptr, FILE_BEGIN);
    result.err = read_all(err);
    CloseHandle(err);
    DeleteFileW(err_name.c_str());
  }
  return result;
}

Bytes read_file(const std::string& path) {
  std::ifstream in(fs::path(wide(path)), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(fs::path(wide(path)), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Snapshot snapshot(const std::string& dir) {
  Snapshot files;
  for (const auto& entry : fs::directory_iterator(fs::path(wide(dir)))) {
    const std::string name = utf8(entry.path().filename().wstring());
    // Links come first, since the other tests follow them and would describe the target instead.
    if (entry.is_symlink()) {
      files[name] = bytes_of("-> " + utf8(fs::read_symlink(entry.path()).wstring()));
    } else if (entry.is_directory()) {
      files[name] = bytes_of("<dir>");
    } else if (!entry.is_regular_file()) {
      files[name] = bytes_of("<special>");
    } else {
      files[name] = read_file(utf8(entry.path().wstring()));
    }
  }
  return files;
}

}  // namespace e2e

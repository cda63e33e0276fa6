// zancon end to end: the built program in a pseudo-terminal of its own, sent
// keys as a terminal sends them, its screen output read back.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

const char* const ZANCON = ZAN_BUILD_DIR "/zancon";
constexpr int WAIT_MS = 60000;  // generous: the sanitizer build on a loaded machine is slow

// The program in a pseudo-terminal; every wait is bounded and the child is
// always reaped.
class PtyProgram {
 public:
  // term nullptr: TERM unset; locale nullptr: the locale as it is.
  bool start(const char* term, const char* locale = nullptr, bool ignore_break = false) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      if (term != nullptr) {
        setenv("TERM", term, 1);
      } else {
        unsetenv("TERM");
      }
      if (locale != nullptr) setenv("LC_ALL", locale, 1);
      if (ignore_break) signal(SIGINT, SIG_IGN);
      execl(ZANCON, "zancon", static_cast<char*>(nullptr));
      _exit(127);
    }
    return true;
  }

  ~PtyProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Reads until text shows up after what earlier waits have seen.
  bool wait_for(std::string_view text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
      size_t found = output_.find(text, seen_);
      if (found != std::string::npos) {
        seen_ = found + text.size();
        return true;
      }
      if (!read_some(deadline)) {
        ADD_FAILURE() << "never saw \"" << text << "\"; the output was:\n" << printable(output_.substr(seen_));
        return false;
      }
    }
  }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t done = write(master_, bytes.data(), bytes.size());
      if (done <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(done));
    }
  }

  // Waits for the program's end, reading what it still writes; -1 when it
  // had to be killed.  WIFEXITED and the like apply to the result.
  int finish() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
      int status = 0;
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        while (read_some(std::chrono::steady_clock::now() + std::chrono::milliseconds(100))) {
        }
        return status;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
      }
      read_some(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
    }
  }

  void send_signal(int number) { kill(pid_, number); }

  // The terminal's mode as the program left it.
  termios mode() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }

  const std::string& output() const { return output_; }

 private:
  bool read_some(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      int ready = poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      char buffer[4096];
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;  // the program is gone (EIO)
      output_.append(buffer, static_cast<size_t>(got));
      return true;
    }
  }

  static std::string printable(const std::string& bytes) {
    std::string text;
    for (char c : bytes) text += c == '\x1b' ? std::string("\\e") : std::string(1, c);
    return text;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  size_t seen_ = 0;
};

constexpr std::string_view RESTORE_SCREEN = "\x1b[0m\x1b" "7\x1b[r\x1b" "8";

std::string printable_tail(const std::string& output) {
  std::string text;
  for (char c : output.substr(output.size() > 60 ? output.size() - 60 : 0)) {
    text += c == '\x1b' ? std::string("\\e") : c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return text;
}

bool line_mode(const termios& t) { return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0; }

TEST(Zancon, ShowsKeyCodesAsksRunsTheInputFieldAndPauses) {
  PtyProgram zancon;
  ASSERT_TRUE(zancon.start("xterm"));
  ASSERT_TRUE(zancon.wait_for("Enter goes on."));
  struct Key {
    const char* sequence;
    const char* report;
  };
  for (Key key : {Key{"\x1bOP", "key code 131  F1"}, Key{"\x1bOD", "key code 194  Left"},
                  Key{"\x1b[D", "key code 194  Left"}, Key{"\x1b" "a", "key code 201  Alt+A"},
                  Key{"\x1b[5;5~", "key code 189  Ctrl+PgUp"}, Key{"\x1b", "key code  27  Escape"},
                  Key{"\x7f", "key code   8  Backspace"}, Key{"\r", "key code  13  Enter"}}) {
    zancon.send(key.sequence);
    ASSERT_TRUE(zancon.wait_for(key.report)) << key.report;
  }
  ASSERT_TRUE(zancon.wait_for("(Y/N)"));
  zancon.send("q");  // not an answer
  zancon.send("y");
  ASSERT_TRUE(zancon.wait_for("Text: "));
  ASSERT_TRUE(zancon.wait_for("______________________________"));
  zancon.send("hello\x7f\r");
  ASSERT_TRUE(zancon.wait_for("input_line returned 4: \"hell\""));
  zancon.send("xy\x1b");  // Escape: the old text stays
  ASSERT_TRUE(zancon.wait_for("\b_\b\b_\bhell"));
  ASSERT_TRUE(zancon.wait_for("input_line returned 4: \"hell\""));
  zancon.send("\r");  // an empty text ends the field
  ASSERT_TRUE(zancon.wait_for("input_line returned 0: \"\""));
  ASSERT_TRUE(zancon.wait_for("Press SPACE to continue"));
  zancon.send(" ");
  ASSERT_TRUE(zancon.wait_for("zancon: done."));

  int status = zancon.finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(zancon.output().find(std::string("\x1b[?1l\x1b>") + std::string(RESTORE_SCREEN)), std::string::npos);
  EXPECT_TRUE(line_mode(zancon.mode()));
}

// Each terminal's own F1 and Left, and the break key, which ends the program
// and gives the terminal back.
TEST(Zancon, ReadsTheKeysOfTheTerminalDescriptionAndGivesTheTerminalBackOnBreak) {
  struct Terminal {
    const char* term;
    const char* f1;
    const char* left;
  };
  for (Terminal t : {Terminal{"xterm", "\x1bOP", "\x1bOD"}, Terminal{"linux", "\x1b[[A", "\x1b[D"},
                     Terminal{"vt100", "\x1bOP", "\x1bOD"}, Terminal{nullptr, "\x1b[11~", "\x1b[D"}}) {
    SCOPED_TRACE(t.term != nullptr ? t.term : "TERM unset");
    PtyProgram zancon;
    ASSERT_TRUE(zancon.start(t.term));
    ASSERT_TRUE(zancon.wait_for("Enter goes on."));
    EXPECT_FALSE(line_mode(zancon.mode()));
    zancon.send(t.f1);
    ASSERT_TRUE(zancon.wait_for("key code 131  F1"));
    zancon.send(t.left);
    ASSERT_TRUE(zancon.wait_for("key code 194  Left"));
    zancon.send("\x03");  // Ctrl+C
    int status = zancon.finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    // The cursor at the start of the line below the last one written (row
    // 5, with Left's code), where the shell's prompt comes.
    EXPECT_TRUE(zancon.output().ends_with(std::string(RESTORE_SCREEN) + "\x1b[5;1H\r\n"))
        << printable_tail(zancon.output());
    EXPECT_TRUE(line_mode(zancon.mode()));
  }
}

// Any fatal signal leaves the cursor below the last row written, here the
// line input's result on row 18.
TEST(Zancon, AFatalSignalLeavesTheCursorBelowTheLastRowWritten) {
  PtyProgram zancon;
  ASSERT_TRUE(zancon.start("xterm"));
  ASSERT_TRUE(zancon.wait_for("Enter goes on."));
  zancon.send("\r");
  ASSERT_TRUE(zancon.wait_for("(Y/N)"));
  zancon.send("y");
  ASSERT_TRUE(zancon.wait_for("______________________________"));
  zancon.send("abc\r");
  ASSERT_TRUE(zancon.wait_for("input_line returned 3: \"abc\""));
  ASSERT_TRUE(zancon.wait_for("______________________________"));
  zancon.send_signal(SIGTERM);
  int status = zancon.finish();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(zancon.output().ends_with(std::string(RESTORE_SCREEN) + "\x1b[18;1H\r\n"))
      << printable_tail(zancon.output());
  EXPECT_TRUE(line_mode(zancon.mode()));
}

// Started with the break ignored (as a shell starts a job in the
// background), the program goes on after Ctrl+C, its terminal still raw.
TEST(Zancon, ABreakThatIsIgnoredLeavesTheTerminalAsItIs) {
  PtyProgram zancon;
  ASSERT_TRUE(zancon.start("xterm", nullptr, true));
  ASSERT_TRUE(zancon.wait_for("Enter goes on."));
  zancon.send("\x03");
  zancon.send("\x1bOP");
  ASSERT_TRUE(zancon.wait_for("key code 131  F1"));
  EXPECT_FALSE(line_mode(zancon.mode()));
}

// A UTF-8 terminal sends the PC's characters above 127 as two or three
// bytes: they come as the PC's one code, and none of their bytes is taken
// for a key of its own (0xC2, which begins the pound sign, is Left's code).
TEST(Zancon, ReadsTheCharactersOfAUtf8TerminalAsThePcsCodes) {
  PtyProgram zancon;
  ASSERT_TRUE(zancon.start("xterm", "C.UTF-8"));
  ASSERT_TRUE(zancon.wait_for("Enter goes on."));
  zancon.send("\u00e9");  // e acute, 130 on the PC
  ASSERT_TRUE(zancon.wait_for("key code 130"));
  zancon.send("\u20ac");  // the euro sign, which no PC key gives
  zancon.send("\r");
  ASSERT_TRUE(zancon.wait_for("key code  13  Enter"));
  EXPECT_EQ(zancon.output().find("key code 226"), std::string::npos);
  ASSERT_TRUE(zancon.wait_for("(Y/N)"));
  zancon.send("y");
  ASSERT_TRUE(zancon.wait_for("______________________________"));
  zancon.send("ab\u00a3c\r");
  ASSERT_TRUE(zancon.wait_for("input_line returned 3: \"abc\""));
  zancon.send("\x03");
  int status = zancon.finish();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_TRUE(line_mode(zancon.mode()));
}

}  // namespace

// The terminal key decoder against recorded key sequences of xterm and of
// the terminal descriptions in terminfo, and the terminal keyboard over a
// pipe.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/terminal_keyboard.h"

// terminfo's header defines many short macros; it comes last.
#include <term.h>

namespace {

using Codes = std::vector<int>;

// The codes of what was fed, before and after the terminal goes quiet.
struct Decoded {
  Codes at_once;
  Codes after_quiet;
};

// Feeds all the bytes before taking a code, so at_once holds what the decoder could settle without
// a pause. expire() then stands for the pause, and after_quiet holds what came of the bytes still
// held.
Decoded decode(const KeyMap& keys, std::string_view bytes) {
  KeyDecoder decoder(keys);
  Decoded result;
  uint8_t code = 0;
  for (char c : bytes) decoder.feed(static_cast<uint8_t>(c));
  while (decoder.next(code)) result.at_once.push_back(code);
  decoder.expire();
  while (decoder.next(code)) result.after_quiet.push_back(code);
  return result;
}

struct Recorded {
  const char* key;
  // Ends at the first NUL, so the terminal's NUL byte cannot be given in these tables and has a
  // test of its own.
  const char* bytes;
  Codes codes;
};

// A complete sequence is decoded at once, without waiting for a pause.
void expect_keys(const KeyMap& keys, const std::vector<Recorded>& recorded) {
  for (const Recorded& r : recorded) {
    Decoded d = decode(keys, r.bytes);
    EXPECT_EQ(d.at_once, r.codes) << r.key;
    EXPECT_EQ(d.after_quiet, Codes{}) << r.key;
  }
}

TEST(KeyDecoder, XtermSequences) {
  // An Escape before a letter that is also a hex digit is written as two literals, since "\x1ba"
  // would be read as one escape, 1ba in hex; before z or q there is no such need.
  expect_keys(xterm_key_map(), {
      {"F1", "\x1bOP", {0, 59}},              {"F1 (vt220)", "\x1b[11~", {0, 59}},
      {"F4", "\x1bOS", {0, 62}},              {"F5", "\x1b[15~", {0, 63}},
      {"F10", "\x1b[21~", {0, 68}},           {"F12", "\x1b[24~", {0, 134}},
      {"Shift+F1", "\x1b[1;2P", {0, 84}},     {"Shift+F10", "\x1b[21;2~", {0, 93}},
      {"Ctrl+F1", "\x1b[1;5P", {0, 94}},      {"Ctrl+F5", "\x1b[15;5~", {0, 98}},
      {"Alt+F1", "\x1b[1;3P", {0, 104}},      {"Alt+F10", "\x1b[21;3~", {0, 113}},
      {"Up", "\x1b[A", {0, 72}},              {"Up (keypad mode)", "\x1bOA", {0, 72}},
      {"Down", "\x1b[B", {0, 80}},            {"Right", "\x1bOC", {0, 77}},
      {"Left", "\x1b[D", {0, 75}},            {"Shift+Left", "\x1b[1;2D", {0, 75}},
      {"Ctrl+Left", "\x1b[1;5D", {0, 115}},   {"Ctrl+Right", "\x1b[1;5C", {0, 116}},
      {"Home", "\x1b[H", {0, 71}},            {"Home (vt220)", "\x1b[1~", {0, 71}},
      {"End", "\x1bOF", {0, 79}},             {"Ctrl+Home", "\x1b[1;5H", {0, 119}},
      {"Ctrl+End", "\x1b[1;5F", {0, 117}},    {"PgUp", "\x1b[5~", {0, 73}},
      {"PgDn", "\x1b[6~", {0, 81}},           {"Ctrl+PgUp", "\x1b[5;5~", {0, 132}},
      {"Ctrl+PgDn", "\x1b[6;5~", {0, 118}},   {"Ins", "\x1b[2~", {0, 82}},
      {"Del", "\x1b[3~", {0, 83}},            {"Shift+Tab", "\x1b[Z", {0, 15}},
      {"Alt+a", "\x1b" "a", {0, 30}},         {"Alt+A", "\x1b" "A", {0, 30}},
      {"Alt+z", "\x1bz", {0, 44}},            {"Alt+d", "\x1b" "d", {0, 32}},
      {"Alt+q", "\x1bq", {0, 16}},            {"Alt+m", "\x1bm", {0, 50}},
      {"Alt+1", "\x1b" "1", {0, 120}},        {"Alt+0", "\x1b" "0", {0, 129}},
      {"Alt+minus", "\x1b-", {0, 130}},       {"Alt+equals", "\x1b=", {0, 131}},
      {"Backspace", "\x7f", {8}},             {"Ctrl+H", "\b", {8}},
      {"Enter", "\r", {13}},                  {"Tab", "\t", {9}},
      {"Ctrl+A", "\x01", {1}},
      {"a", "a", {'a'}},                      {"keypad 5 (keypad mode)", "\x1bOu", {'5'}},
      {"keypad Enter", "\x1bOM", {13}},       {"byte 200", "\xc8", {200}},
  });
}

TEST(KeyDecoder, TheTerminalsNulIsCtrl2) {
  KeyDecoder decoder(xterm_key_map());
  decoder.feed(0);
  uint8_t first = 9, second = 9;
  ASSERT_TRUE(decoder.next(first));
  ASSERT_TRUE(decoder.next(second));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 3);
}

TEST(KeyDecoder, ALoneEscapeWaitsForThePause) {
  // Each of these is also the start of a longer sequence (ESC O P is F1, ESC [ A is Up), so the
  // decoder holds it back until expire().
  for (const char* bytes : {"\x1b", "\x1bO", "\x1b["}) {
    KeyDecoder decoder(xterm_key_map());
    for (const char* c = bytes; *c != '\0'; ++c) decoder.feed(static_cast<uint8_t>(*c));
    EXPECT_FALSE(decoder.has_code()) << bytes + 1;
    EXPECT_TRUE(decoder.holding());
  }
  EXPECT_EQ(decode(xterm_key_map(), "\x1b").after_quiet, (Codes{27}));
  EXPECT_EQ(decode(xterm_key_map(), "\x1bO").after_quiet, (Codes{0, 24}));  // Alt+O
  EXPECT_EQ(decode(xterm_key_map(), "\x1b[").after_quiet, (Codes{0, 26}));  // Alt+[
}

TEST(KeyDecoder, SeveralKeysInOneReadAndByteByByte) {
  // The final byte ends a sequence, so no pause is needed between keys: ESC [ A gives 0, 72, ESC O
  // P gives 0, 59, x itself, ESC [ 1;5 D gives 0, 115, and y itself.
  Decoded d = decode(xterm_key_map(), "\x1b[A\x1bOPx\x1b[1;5Dy");
  EXPECT_EQ(d.at_once, (Codes{0, 72, 0, 59, 'x', 0, 115, 'y'}));
}

TEST(KeyDecoder, EscapeBeforeAnUnknownByteIsEscapeAndTheByte) {
  // The map has no key for Escape and '!', unlike Escape and 'a' (Alt+A: 0, 30), and no longer
  // sequence starts so; both bytes come out without a pause.
  EXPECT_EQ(decode(xterm_key_map(), "\x1b!").at_once, (Codes{27, '!'}));
}

TEST(KeyDecoder, DropsControlSequencesOfNoKey) {
  // Pasted text in its brackets, and a mouse report.
  Decoded d = decode(xterm_key_map(), "\x1b[200~hi\x1b[201~\x1b[<0;5;7M!");
  EXPECT_EQ(d.at_once, (Codes{'h', 'i', '!'}));
  // Alt+[ (0, 26), then '2' and '0': four codes.
  EXPECT_EQ(decode(xterm_key_map(), "\x1b[20").after_quiet.size(), 4u);  // cut short: as typed
}

TEST(KeyDecoder, AControlSequenceThatNeverEndsIsNotHeldForEver) {
  // Parameter bytes without a final byte: after a while they are what they
  // are, rather than held (and searched) without end.
  KeyDecoder decoder(xterm_key_map());
  decoder.feed(0x1b);
  decoder.feed('[');
  for (int i = 0; i < 1000; ++i) decoder.feed('1');
  EXPECT_TRUE(decoder.has_code());
  size_t codes = 0;
  uint8_t code = 0;
  while (decoder.next(code)) ++codes;
  decoder.expire();
  while (decoder.next(code)) ++codes;
  // Counted on both sides of expire(), so the total holds wherever the decoder gives up: 1002
  // bytes in, with Escape and '[' making one key of two codes and the digits one code each.
  EXPECT_EQ(codes, 2u + 1000u);  // Alt+[, then the digits
  EXPECT_FALSE(decoder.holding());
}

TEST(KeyDecoder, AUtf8TerminalsCharactersAreThePcsOrNone) {
  // In such a map a character's UTF-8 bytes are a key like any other sequence, and its value is
  // the PC's one code: C3 A9 gives 82 in hex.
  KeyMap keys = xterm_key_map();
  keys["\xc3\xa9"] = "\x82";  // e acute
  keys["\xc2\xa3"] = "\x9c";  // pound sign
  keys["\xe2\x82\xa7"] = "\x9e";  // peseta sign
  expect_keys(xterm_key_map(), {{"not UTF-8: bytes as they come", "\xc3\xa9", {0xc3, 0xa9}}});
  struct Case {
    const char* what;
    const char* bytes;
    Codes at_once;
    Codes after_quiet;
  };
  for (const Case& c : std::vector<Case>{
           {"e acute", "\xc3\xa9", {0x82}, {}},
           {"pound sign, not Left", "a\xc2\xa3" "b", {'a', 0x9c, 'b'}, {}},
           {"peseta sign", "\xe2\x82\xa7", {0x9e}, {}},
           {"euro sign: no key", "\xe2\x82\xac" "x", {'x'}, {}},
           {"an emoji: no key", "\xf0\x9f\x98\x80" "x", {'x'}, {}},
           {"a lead byte and a letter", "\xc3" "A", {'A'}, {}},
           {"stray bytes", "\x80\xff" "x", {'x'}, {}},
           {"cut short", "\xe2\x82", {}, {}},
           {"Escape before it", "\x1b\xc3\xa9", {27, 0x82}, {}},
       }) {
    // decode() cannot serve here, as it leaves out the second argument that turns UTF-8 on. With
    // it, a complete character the map lacks gives no code (the euro sign before x leaves x), and
    // so does a part that is cut short.
    KeyDecoder utf8(keys, true);
    Decoded d;
    uint8_t code = 0;
    for (const char* b = c.bytes; *b != '\0'; ++b) utf8.feed(static_cast<uint8_t>(*b));
    while (utf8.next(code)) d.at_once.push_back(code);
    utf8.expire();
    while (utf8.next(code)) d.after_quiet.push_back(code);
    EXPECT_EQ(d.at_once, c.at_once) << c.what;
    EXPECT_EQ(d.after_quiet, c.after_quiet) << c.what;
    EXPECT_FALSE(utf8.holding()) << c.what;
  }
}

TEST(TerminalKeys, XtermDescription) {
  TerminalKeys xterm = terminal_keys("xterm");
  // Two modes go on together: ESC [?1h makes the cursor keys send ESC O sequences, such as ESC O D
  // for Left below, and ESC = does the like for the keypad. The second string undoes both.
  EXPECT_EQ(xterm.keypad_on, "\x1b[?1h\x1b=");
  EXPECT_EQ(xterm.keypad_off, "\x1b[?1l\x1b>");
  expect_keys(xterm.keys, {
      {"kf1", "\x1bOP", {0, 59}},           {"kcub1", "\x1bOD", {0, 75}},
      {"kf13 Shift+F1", "\x1b[1;2P", {0, 84}}, {"kf25 Ctrl+F1", "\x1b[1;5P", {0, 94}},
      {"kf49 Alt+F1", "\x1b[1;3P", {0, 104}}, {"kf58 Alt+F10", "\x1b[21;3~", {0, 113}},
      {"kLFT5 Ctrl+Left", "\x1b[1;5D", {0, 115}}, {"kPRV5 Ctrl+PgUp", "\x1b[5;5~", {0, 132}},
      {"kbs", "\x7f", {8}},                  {"khome", "\x1bOH", {0, 71}},
  });
}

// The keypad in application mode reads as digits, as the PC's with NumLock
// on: "1973" typed on it is "1973", though the description names the
// corners as Home, PgUp, End and PgDn.
TEST(TerminalKeys, TheKeypadReadsAsDigits) {
  for (const char* name : {"xterm", "xterm-256color", "rxvt", "vt100"}) {
    SCOPED_TRACE(name);
    KeyDecoder decoder(terminal_keys(name).keys);
    for (char c : std::string_view("\x1bOq\x1bOy\x1bOw\x1bOs\x1bOp\x1bOu\x1bOx\x1bOn\x1bOk\x1bOM")) {
      decoder.feed(static_cast<uint8_t>(c));
    }
    std::string read;
    uint8_t code = 0;
    while (decoder.next(code)) read += static_cast<char>(code);
    EXPECT_EQ(read, "1973058.+\r");
  }
}

TEST(TerminalKeys, LinuxConsoleDescription) {
  TerminalKeys linux_console = terminal_keys("linux");
  // F1 here is ESC [ [ A, whose second '[' would by the usual form already end the sequence, so
  // the description's entry has to be matched as a whole. Xterm's own F1 stays known beside it.
  expect_keys(linux_console.keys, {
      {"kf1", "\x1b[[A", {0, 59}},     {"kf5", "\x1b[[E", {0, 63}},   {"kf10", "\x1b[21~", {0, 68}},
      {"khome", "\x1b[1~", {0, 71}},   {"kend", "\x1b[4~", {0, 79}},  {"kcbt", "\x1b\t", {0, 15}},
      {"kbs", "\x7f", {8}},            {"xterm's F1 still", "\x1bOP", {0, 59}},
  });
}

TEST(TerminalKeys, Vt100Description) {
  TerminalKeys vt100 = terminal_keys("vt100");
  // The description calls ESC O t the key F5, yet the keypad's digit wins over it: the code is
  // '4', not 0, 63.
  expect_keys(vt100.keys, {
      {"kbs", "\b", {8}},              {"DEL is Backspace too", "\x7f", {8}},
      {"kf1", "\x1bOP", {0, 59}},      {"keypad 4, named kf5", "\x1bOt", {'4'}},
      {"kcuu1", "\x1bOA", {0, 72}},
  });
}

// The keys of the terminal the tests run under, as its description has
// them: each one gives the PC's codes at once.
TEST(TerminalKeys, TheDescriptionOfTheTerminalInUse) {
  const char* name = std::getenv("TERM");
  int error = 0;
  // setupterm() replaces terminfo's global cur_term, so the terminal set before is kept and put
  // back on both ways out.
  TERMINAL* previous = cur_term;
  // Given a place for the error, setupterm() returns it; with a null pointer it would print a
  // message and end the program.
  if (name == nullptr || *name == '\0' || setupterm(name, -1, &error) != 0) {
    set_curterm(previous);
    GTEST_SKIP() << "no terminal description in use";
  }
  struct Named {
    const char* capability;
    Codes codes;
  };
  const std::vector<Named> named{
      {"kf1", {0, 59}},    {"kf2", {0, 60}},    {"kf3", {0, 61}},   {"kf4", {0, 62}},   {"kf5", {0, 63}},
      {"kf6", {0, 64}},    {"kf7", {0, 65}},    {"kf8", {0, 66}},   {"kf9", {0, 67}},   {"kf10", {0, 68}},
      {"kcuu1", {0, 72}},  {"kcud1", {0, 80}},  {"kcub1", {0, 75}}, {"kcuf1", {0, 77}}, {"khome", {0, 71}},
      {"kend", {0, 79}},   {"kpp", {0, 73}},    {"knp", {0, 81}},   {"kich1", {0, 82}}, {"kdch1", {0, 83}},
      {"kcbt", {0, 15}},   {"kbs", {8}},
  };
  std::vector<Recorded> recorded;
  std::vector<std::string> sequences;
  sequences.reserve(named.size());  // the recorded bytes point into them
  for (const Named& n : named) {
    char* value = tigetstr(const_cast<char*>(n.capability));
    // tigetstr() gives null for a capability the terminal lacks and -1 for a name that is no
    // string capability; such keys are left out, so how many are checked depends on TERM.
    if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') continue;
    // Copied, because del_curterm() below frees the description that value points into.
    sequences.emplace_back(value);
    recorded.push_back({n.capability, sequences.back().c_str(), n.codes});
  }
  TERMINAL* ours = set_curterm(previous);
  del_curterm(ours);
  expect_keys(terminal_keys(name).keys, recorded);
}

TEST(TerminalKeys, UnknownOrNoTerminalGivesTheXtermSequences) {
  for (const char* name : {static_cast<const char*>(nullptr), "", "no-such-terminal-here"}) {
    TerminalKeys keys = terminal_keys(name);
    EXPECT_EQ(keys.keys, xterm_key_map());
    EXPECT_EQ(keys.keypad_on, "");
  }
}

// ---- Over a pipe ----------------------------------------------------------------

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  // close_end() leaves -1 in fds_[1], which keeps the write end from being closed twice.
  ~Pipe() {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  int in() const { return fds_[0]; }
  void send(std::string_view bytes) { EXPECT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void close_end() {
    close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(TerminalKeyboard, ReadsRawCodesAndReportsWaitingKeys) {
  Pipe pipe;
  TerminalKeyboard keyboard(pipe.in(), xterm_key_map(), 20);
  EXPECT_FALSE(keyboard.key_waiting());
  pipe.send("\x1b[Da");
  EXPECT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.read_raw(), 0);
  EXPECT_EQ(keyboard.read_raw(), 75);
  EXPECT_EQ(keyboard.read_raw(), 'a');
  EXPECT_FALSE(keyboard.key_waiting());
  pipe.send("\x1b");  // alone: Escape once the pause has passed
  EXPECT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.read_raw(), 27);
}

// Whether thread `tid` of this process is blocked in poll() with a timeout
// of `timeout_ms`, as /proc shows its system call: the number, then the
// arguments in hex (the fds, their count, the timeout).
bool polling(pid_t tid, int timeout_ms) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  std::string fds, count, timeout;
  // A thread that is not blocked shows the word "running" in place of the numbers; reading the
  // first then fails, and the answer is no.
  if (!(file >> number >> fds >> count >> timeout)) return false;
  return number == SYS_poll && std::strtol(timeout.c_str(), nullptr, 16) == timeout_ms;
}

TEST(TerminalKeyboard, APartOfASequenceOfNoKeyIsNoKeyWaiting) {
  // The start of pasted text's bracket, its end coming while the keyboard
  // waits for it: no key comes of it, so flush_keys must not be sent on to
  // wait for one.
  constexpr int PAUSE_MS = 60000;
  Pipe pipe;
  TerminalKeyboard keyboard(pipe.in(), xterm_key_map(), PAUSE_MS);
  // Could still become F9 (ESC [ 20 ~) or the paste bracket ESC [ 200 ~, so key_waiting() has to
  // wait for more.
  pipe.send("\x1b[20");
  // Taken before the helper thread starts, as polling() needs the kernel's number of the thread
  // that will call key_waiting().
  const auto waiting = static_cast<pid_t>(syscall(SYS_gettid));
  bool seen_waiting = false;
  std::thread rest([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PAUSE_MS);
    // Sending earlier could hand the keyboard the whole sequence at once and miss the wait under
    // test. The deadline lets a test that goes wrong come to an end: the rest is sent then too.
    while (!(seen_waiting = polling(waiting, PAUSE_MS)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pipe.send("0~");
  });
  EXPECT_FALSE(keyboard.key_waiting());
  rest.join();
  EXPECT_TRUE(seen_waiting);
}

TEST(TerminalKeyboard, APartOfASequenceCutShortIsWhatWasTyped) {
  Pipe pipe;
  TerminalKeyboard keyboard(pipe.in(), xterm_key_map(), 20);
  pipe.send("\x1b[1;5");
  EXPECT_TRUE(keyboard.key_waiting());
  // Just the final byte is missing (D would make it Ctrl+Left), so after the pause the five bytes
  // come as keys: ESC [ as Alt+[ (0, 26), then 1, ; and 5.
  for (int code : {0, 26, int{'1'}, int{';'}, int{'5'}}) EXPECT_EQ(keyboard.read_raw(), code);
  EXPECT_FALSE(keyboard.key_waiting());
}

TEST(TerminalKeyboardDeathTest, TheEndOfInputEndsTheProgram) {
  // In this style the child runs the test again from its start, with a pipe of its own, so the
  // lines before EXPECT_EXIT have to work in the child as well.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Pipe pipe;
  pipe.send("\x1b");
  pipe.close_end();
  TerminalKeyboard keyboard(pipe.in(), xterm_key_map(), 20);
  EXPECT_EQ(keyboard.read_raw(), 27);  // what came before the end still counts
  // Asking about a key after the end just says no; ending the program is left to the read, which
  // has no code to return.
  EXPECT_FALSE(keyboard.key_waiting());
  EXPECT_EXIT(keyboard.read_raw(), testing::ExitedWithCode(1), "");
}

}  // namespace

// The console routines on the doubles: a queue of raw key codes, a recorded
// output, a clock that moves on as it is read, and the stand-in BIOS (with a
// recorder in front of it where the video calls themselves matter).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "conlib/conlib.h"
#include "doubles.h"
#include "platform/host/clock.h"
#include "platform/machine/console_io.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"

namespace {

// Records every call, then lets the stand-in carry it out.
class RecordingBios : public VideoBios {
 public:
  void int10h(BiosRegs& regs) override {
    calls.push_back(regs);
    standin_bios().int10h(regs);
  }
  std::vector<BiosRegs> calls;
};

class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    standin_bios().reset();
    install_video_bios(&bios);
    install_keyboard(&keys);
    install_console_output(&screen);
    install_clock(&clock);
  }
  void TearDown() override {
    // Whatever a routine wrote is on the screen when it returns.
    EXPECT_EQ(out.unflushed(), "");
    install_video_bios(nullptr);
    install_keyboard(nullptr);
    install_console_output(nullptr);
    install_clock(nullptr);
  }

  static std::string screen_row(int row, int from = 0, int count = TEXT_COLUMNS) {
    std::string text;
    for (int column = from; column < from + count; ++column) text += static_cast<char>(standin_bios().cell(row, column).character);
    return text;
  }
  static std::pair<int, int> cursor() { return {standin_bios().cursor_row(), standin_bios().cursor_column()}; }

  RecordingBios bios;
  KeyQueue keys;
  RecordedOutput out;
  TextScreenOutput screen{standin_bios(), out};
  SteppingClock clock{1000, 1};
};

void expect_set_cursor(const BiosRegs& regs, int page, int row, int column) {
  EXPECT_EQ(regs.ah(), 0x02);
  EXPECT_EQ(regs.bh(), page);
  EXPECT_EQ(regs.dh(), row);
  EXPECT_EQ(regs.dl(), column);
}

// The extended-key table, row by row as the kit defines it.
std::map<int, int> extended_key_table() {
  std::map<int, int> table{{15, 130}, {130, 181}, {131, 182}, {114, 183}, {115, 184}, {116, 185},
                           {117, 186}, {119, 187}, {118, 188}, {132, 189}, {71, 190}, {79, 191},
                           {72, 192}, {80, 193}, {75, 194}, {77, 195}, {73, 196}, {81, 197},
                           {82, 198}, {83, 199}};
  for (int i = 0; i < 10; ++i) {
    table[59 + i] = 131 + i;
    table[84 + i] = 141 + i;
    table[94 + i] = 151 + i;
    table[104 + i] = 161 + i;
    table[120 + i] = 171 + i;
  }
  std::map<int, int> alt_letters{{16, 217}, {17, 223}, {18, 205}, {19, 218}, {20, 220}, {21, 225}, {22, 221},
                                 {23, 209}, {24, 215}, {25, 216}, {30, 201}, {31, 219}, {32, 204}, {33, 206},
                                 {34, 207}, {35, 208}, {36, 210}, {37, 211}, {38, 212}, {44, 226}, {45, 224},
                                 {46, 203}, {47, 222}, {48, 202}, {49, 214}, {50, 213}};
  table.insert(alt_letters.begin(), alt_letters.end());
  return table;
}

TEST_F(Console, ReadKeyTranslatesEverySecondCodeThroughTheTable) {
  std::map<int, int> table = extended_key_table();
  // Every key code from 130 to 226 but 200, each once.
  std::set<int> codes;
  for (auto [second, code] : table) codes.insert(code);
  ASSERT_EQ(table.size(), 96u);
  ASSERT_EQ(codes.size(), 96u);
  EXPECT_EQ(*codes.begin(), 130);
  EXPECT_EQ(*codes.rbegin(), 226);
  EXPECT_EQ(codes.count(200), 0u);
  for (int second = 0; second <= 255; ++second) {
    keys.push_extended(static_cast<uint8_t>(second));
    int expected = table.count(second) != 0 ? table[second] : 0;  // unlisted and beyond 132: 0
    EXPECT_EQ(read_key(), expected) << "second code " << second;
  }
  EXPECT_EQ(keys.left(), 0u);
}

TEST_F(Console, ReadKeyNamedKeys) {
  struct Case {
    const char* key;
    std::vector<uint8_t> raw;
    int16_t code;
  };
  const std::vector<Case> cases{
      {"Enter", {13}, 13},        {"a", {'a'}, 97},           {"255", {255}, 255},
      {"F1", {0, 59}, 131},       {"Left", {0, 75}, 194},     {"Alt+A", {0, 30}, 201},
      {"Alt+Z", {0, 44}, 226},    {"Ctrl+PgUp", {0, 132}, 189}, {"Ctrl+2", {0, 3}, 0},
      {"Shift+Tab", {0, 15}, 130}, {"Alt+0", {0, 129}, 180},  {"Alt+D", {0, 32}, 204},
  };
  for (const Case& c : cases) {
    for (uint8_t code : c.raw) keys.push({code});
    EXPECT_EQ(read_key(), c.code) << c.key;
  }
  EXPECT_EQ(keys.left(), 0u);
}

TEST_F(Console, AskYesNoFoldsCaseAndIgnoresOtherKeys) {
  for (auto [key, answer] : std::vector<std::pair<char, int16_t>>{{'y', 89}, {'Y', 89}, {'n', 78}, {'N', 78}}) {
    keys.push({'a', 13, 27, 0, 59, 0, 21});  // a, Enter, Escape, F1, Alt+Y (221 - 32 is not Y)
    keys.push({static_cast<uint8_t>(key), 'y'});
    EXPECT_EQ(ask_yes_no(), answer) << key;
    EXPECT_EQ(keys.left(), 1u);
    keys.read_raw();
  }
  EXPECT_EQ(out.text(), "");  // no prompt, no echo
}

TEST_F(Console, SetCursorPassesPageRowAndColumnLowBytes) {
  set_cursor(0x101, 0x205, 0x30A);
  ASSERT_EQ(bios.calls.size(), 1u);
  expect_set_cursor(bios.calls[0], 1, 5, 10);
}

// The kit's own routines place the cursor on page 0; another page's cursor
// moves without taking the output or the cursor shown along.
TEST_F(Console, SetCursorOnAnotherPageLeavesTheOutputOnPage0) {
  set_cursor(0, 2, 3);
  set_cursor(1, 7, 20);
  console_write("here");
  EXPECT_EQ(screen_row(2, 3, 4), "here");
  EXPECT_EQ(screen_row(7, 20, 4), "    ");
  EXPECT_EQ(cursor(), std::make_pair(2, 7));
  EXPECT_EQ(standin_bios().cursor_row(1), 7);
  EXPECT_EQ(standin_bios().cursor_column(1), 20);
}

TEST_F(Console, ClearWindowBlanksWithTheAttributeAndHomesTheCursor) {
  print_at(0, 3, "0123456789");
  bios.calls.clear();
  clear_window(2, 3, 4, 6, 0x1F);
  ASSERT_EQ(bios.calls.size(), 2u);
  const BiosRegs& scroll = bios.calls[0];
  EXPECT_EQ(scroll.ah(), 0x06);
  EXPECT_EQ(scroll.al(), 0);
  EXPECT_EQ(scroll.bh(), 0x1F);
  EXPECT_EQ(scroll.ch(), 2);
  EXPECT_EQ(scroll.cl(), 3);
  EXPECT_EQ(scroll.dh(), 4);
  EXPECT_EQ(scroll.dl(), 6);
  expect_set_cursor(bios.calls[1], 0, 2, 3);
  EXPECT_EQ(cursor(), std::make_pair(2, 3));
  EXPECT_EQ(screen_row(3, 0, 10), "012    789");
  EXPECT_EQ(standin_bios().cell(4, 6).attribute, 0x1F);
  EXPECT_EQ(standin_bios().cell(4, 7).attribute, 0x07);
}

TEST_F(Console, PrintAtTakesColumnThenRowAndWritesTheTextWhole) {
  std::string text(100, 'x');
  EXPECT_EQ(print_at(7, 2, "abc"), 0);
  expect_set_cursor(bios.calls.back(), 0, 2, 7);
  EXPECT_EQ(print_at(0, 4, text), 0);
  EXPECT_EQ(out.writes(), (std::vector<std::string>{"abc", text}));
  EXPECT_EQ(screen_row(2, 7, 3), "abc");
}

TEST_F(Console, PrintLineAlwaysWrites79Characters) {
  struct Case {
    size_t length;
    int cursor_column;
  };
  // A text longer than the row leaves the cursor on the row's last column.
  for (Case c : {Case{10, 10}, Case{79, 79}, Case{100, 79}}) {
    SCOPED_TRACE(c.length);
    standin_bios().reset();
    print_at(79, 5, "#");  // the 80th column is never written
    out.clear();
    bios.calls.clear();
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    print_line(5, text);

    std::string line = text.substr(0, 79);
    line.resize(79, ' ');
    EXPECT_EQ(out.writes(), std::vector<std::string>{line});
    ASSERT_EQ(bios.calls.size(), 2u);
    expect_set_cursor(bios.calls[0], 0, 5, 0);
    expect_set_cursor(bios.calls[1], 0, 5, c.cursor_column);
    EXPECT_EQ(screen_row(5), line + "#");
    EXPECT_EQ(cursor(), std::make_pair(5, c.cursor_column));
  }
}

TEST_F(Console, BackSpaceAndEraseBackWriteOneUnitAtATime) {
  EXPECT_EQ(back_space(3), 0);
  EXPECT_EQ(back_space(0), 0);
  EXPECT_EQ(erase_back(2), 0);
  EXPECT_EQ(erase_back(0), 0);
  EXPECT_EQ(out.writes(), (std::vector<std::string>{"\b", "\b", "\b", "\b_\b", "\b_\b"}));
}

// ---- input_line -------------------------------------------------------------------

std::string underscores(int n) { return std::string(static_cast<size_t>(n), '_'); }
std::string backspaces(int n) { return std::string(static_cast<size_t>(n), '\b'); }

TEST_F(Console, InputLineEnterAtOnceEmptiesTheText) {
  std::string text = "old";
  keys.push({13});
  EXPECT_EQ(input_line(text, 5), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(out.text(), underscores(5) + backspaces(5) + "     ");
  // Underscores, backspaces and blanks go out one by one.
  EXPECT_EQ(out.writes().size(), 15u);
}

TEST_F(Console, InputLineEscapeShowsTheOldTextAgain) {
  print_at(10, 3, "Name: ");
  out.clear();
  std::string text = "old";
  keys.push_text("ab");
  keys.push({27});
  EXPECT_EQ(input_line(text, 6), 3);
  EXPECT_EQ(text, "old");
  EXPECT_EQ(out.text(), underscores(6) + backspaces(6) + "ab" + "\b_\b\b_\b" + "old" + "   ");
  EXPECT_EQ(screen_row(3, 10, 13), "Name: old    ");
  EXPECT_EQ(cursor(), std::make_pair(3, 22));
}

TEST_F(Console, InputLineEscapeWithAnOldTextLongerThanTheField) {
  std::string text = "a long old text";
  keys.push({27});
  EXPECT_EQ(input_line(text, 4), 15);
  EXPECT_EQ(text, "a long old text");
  EXPECT_EQ(out.text(), underscores(4) + backspaces(4) + "a long old text");
}

TEST_F(Console, InputLineIgnoresKeysIntoAFullField) {
  std::string text;
  keys.push_text("abcd");
  keys.push({13});
  EXPECT_EQ(input_line(text, 3), 3);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(out.text(), underscores(3) + backspaces(3) + "abc");
}

TEST_F(Console, InputLineBackspaceAndLeftInAnEmptyFieldDoNothing) {
  std::string text = "old";
  keys.push({8, 0, 75, 'x', 8, 'y', 'z', 0, 75, 13});
  EXPECT_EQ(input_line(text, 3), 1);
  EXPECT_EQ(text, "y");
  EXPECT_EQ(out.text(), underscores(3) + backspaces(3) + "x" + "\b_\b" + "yz" + "\b_\b" + "  ");
}

TEST_F(Console, InputLineTakesOnlyCodes32To122) {
  std::string text;
  keys.push_text("{|}~");
  keys.push({127, 200, 0, 59, 0, 77, 9, ' ', 'z', 13});  // DEL, 200, F1, Right, Tab
  EXPECT_EQ(input_line(text, 10), 2);
  EXPECT_EQ(text, " z");
}

TEST_F(Console, InputLineEscapeAfterTypingErasesWhatWasTyped) {
  std::string text = "kept";
  keys.push_text("new");
  keys.push({27});
  EXPECT_EQ(input_line(text, 0), 4);  // a field of width 0 takes nothing
  EXPECT_EQ(out.text(), "kept");
}

TEST_F(Console, InputLineTakesANegativeWidthAsNoField) {
  std::string text = "old";
  keys.push_text("ab");
  keys.push({13});
  EXPECT_EQ(input_line(text, -5), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(out.text(), "");
}

TEST_F(Console, InputLineClampsAWidthAbove81) {
  std::string text;
  keys.push_text(std::string(90, 'q'));
  keys.push({13});
  EXPECT_EQ(input_line(text, 200), 81);
  EXPECT_EQ(text, std::string(81, 'q'));
  EXPECT_EQ(out.text().substr(0, 162), underscores(81) + backspaces(81));
  EXPECT_EQ(keys.left(), 0u);
}

// ---- Keys typed ahead, the pause, the delay -------------------------------------

TEST_F(Console, FlushKeysDropsWhatWasTypedAheadAndNeverWaits) {
  EXPECT_EQ(flush_keys(), 0);  // an empty queue would throw on a read
  keys.push({'a', 0, 59, 'b'});
  EXPECT_EQ(flush_keys(), 0);
  EXPECT_EQ(keys.left(), 0u);
}

TEST_F(Console, WaitSpaceEndsOnTheSpaceBar) {
  keys.push({'a', 13, ' ', 'z'});
  EXPECT_EQ(wait_space(), 0);
  EXPECT_EQ(out.writes(), std::vector<std::string>{"Press SPACE to continue"});
  EXPECT_EQ(keys.left(), 1u);
}

TEST_F(Console, WaitSpaceComparesRawCodesSoAltDEndsIt) {
  keys.push({0, 59, 0, 32, 'z'});  // F1, then Alt+D whose second code is 32
  EXPECT_EQ(wait_space(), 0);
  EXPECT_EQ(keys.left(), 1u);
}

TEST_F(Console, WaitSpaceKeepsWaitingOnOtherKeys) {
  keys.push({'a', 0, 59, 13});
  EXPECT_THROW(wait_space(), std::logic_error);  // it read on past them all
}

TEST_F(Console, WaitSecondsWithZeroOrLessReturnsAtOnce) {
  for (int16_t seconds : {int16_t{0}, int16_t{-1}, int16_t{-32768}}) {
    SteppingClock still(500, 0);  // a clock that never moves: any wait would hang
    install_clock(&still);
    EXPECT_EQ(wait_seconds(seconds), 0);
    EXPECT_EQ(still.reads(), 2);
  }
}

TEST_F(Console, WaitSecondsPollsUntilTheCountHasPassed) {
  SteppingClock slow(1000, 50);  // one second every 50 readings
  install_clock(&slow);
  EXPECT_EQ(wait_seconds(3), 0);
  // The first reading (1000) and then 1000 through 1003 at 50 readings each
  // but the first's share: the wait ends on the first reading of 1003.
  EXPECT_EQ(slow.reads(), 151);
}

}  // namespace

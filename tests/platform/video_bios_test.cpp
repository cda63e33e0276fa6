#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/machine/standin_bios.h"
#include "platform/machine/video_memory.h"

namespace {

// Turns each notification into one line of text, so a test can compare the whole sequence,
// including that nothing further was reported.
struct RecordingObserver : TextScreenObserver {
  std::vector<std::string> events;
  void cursor_moved(int row, int column) override {
    events.push_back("cursor " + std::to_string(row) + "," + std::to_string(column));
  }
  void window_scrolled(int top, int left, int bottom, int right, int lines, uint8_t attribute) override {
    events.push_back("scroll " + std::to_string(top) + "," + std::to_string(left) + "-" + std::to_string(bottom) +
                     "," + std::to_string(right) + " by " + std::to_string(lines) + " attr " +
                     std::to_string(attribute));
  }
};

// Returns the registers as the call left them, which is how a query's answer is read. Registers
// not passed go in as 0, so BH selects page 0 by default.
BiosRegs call(uint8_t ah, uint8_t al, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  BiosRegs regs;
  regs.set_ah(ah);
  regs.set_al(al);
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  bios_int10h(regs);
  return regs;
}

void write_text(const std::string& text) {
  for (char c : text) standin_bios().write_char(static_cast<uint8_t>(c));
}

std::string row_text(int row, int from, int count) {
  std::string s;
  for (int c = from; c < from + count; ++c) s += static_cast<char>(standin_bios().cell(row, c).character);
  return s;
}

class VideoBiosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_video_bios(&standin_bios());
    standin_bios().set_observer(nullptr);
    standin_bios().reset();
  }
  void TearDown() override {
    // The test body's observer is already destroyed by now, so the pointer to it must not stay
    // behind.
    standin_bios().set_observer(nullptr);
    install_video_bios(nullptr);
  }
};

TEST_F(VideoBiosTest, SetModeIsWhatGetModeReports) {
  struct Case { uint8_t mode; uint8_t columns; };
  for (Case c : {Case{3, 80}, Case{9, 40}, Case{18, 80}, Case{19, 40}, Case{0, 40}, Case{6, 80}}) {
    call(0x00, c.mode);
    // BH goes in as 0x12, so the 0 expected below has to come from the call, not from a register
    // left alone.
    BiosRegs r = call(0x0F, 0, 0x1234);
    EXPECT_EQ(r.al(), c.mode);
    EXPECT_EQ(r.ah(), c.columns) << int{c.mode};
    EXPECT_EQ(r.bh(), 0);
    EXPECT_EQ(standin_bios().mode(), c.mode);
  }
}

TEST_F(VideoBiosTest, SetModeClearsTheScreensAndHomesTheCursor) {
  write_text("HELLO\nWORLD");
  // Video memory is separate from the text cells; the mode set has to clear both.
  video_memory()[0x100] = 0x5A;
  call(0x00, 9);
  EXPECT_EQ(video_memory()[0x100], 0);
  EXPECT_EQ(row_text(0, 0, 5), "     ");
  EXPECT_EQ(standin_bios().cursor_row(), 0);
  EXPECT_EQ(standin_bios().cursor_column(), 0);
}

TEST_F(VideoBiosTest, SetCursorMovesItAndTellsTheObserver) {
  RecordingObserver watcher;
  standin_bios().set_observer(&watcher);
  call(0x02, 0, 0, 0, (12 << 8) | 40);
  EXPECT_EQ(standin_bios().cursor_row(), 12);
  EXPECT_EQ(standin_bios().cursor_column(), 40);
  // Beyond the screen the cursor stays on its last row and column.
  call(0x02, 0, 0, 0, (200 << 8) | 90);
  EXPECT_EQ(watcher.events, (std::vector<std::string>{"cursor 12,40", "cursor 24,79"}));
  write_text("AB");
  EXPECT_EQ(standin_bios().cursor_row(), 24);  // wrapped and scrolled
  EXPECT_EQ(standin_bios().cursor_column(), 1);
  // A was written at row 24, column 79. Passing the last column scrolled the screen by one line,
  // which carried it up to row 23.
  EXPECT_EQ(standin_bios().cell(23, 79).character, 'A');
  EXPECT_EQ(standin_bios().cell(24, 0).character, 'B');
}

// One cursor for each of the eight pages; text and the shown cursor follow
// page 0's, and a mode set homes all of them.
TEST_F(VideoBiosTest, EachPageKeepsItsOwnCursor) {
  RecordingObserver watcher;
  standin_bios().set_observer(&watcher);
  call(0x02, 0, 0x0000, 0, (2 << 8) | 3);
  // BH holds the page and DX the row and column. Each page gets a place of its own, page 7 for
  // instance row 12, column 70, so cursors mixed up between pages show.
  for (int page = 1; page < 8; ++page) call(0x02, 0, static_cast<uint16_t>(page << 8), 0, static_cast<uint16_t>((page + 5) << 8 | page * 10));
  call(0x02, 0, 0x0800, 0, (20 << 8) | 70);  // no page 8: nothing moves
  // Only page 0's move is reported; the moves on pages 1 to 7 are kept without telling the
  // observer.
  EXPECT_EQ(watcher.events, (std::vector<std::string>{"cursor 2,3"}));
  write_text("AB");
  EXPECT_EQ(row_text(2, 3, 2), "AB");
  EXPECT_EQ(standin_bios().cursor_row(), 2);
  EXPECT_EQ(standin_bios().cursor_column(), 5);
  for (int page = 1; page < 8; ++page) {
    EXPECT_EQ(standin_bios().cursor_row(page), page + 5) << page;
    EXPECT_EQ(standin_bios().cursor_column(page), page * 10) << page;
  }
  call(0x00, 3);
  for (int page = 0; page < 8; ++page) {
    EXPECT_EQ(standin_bios().cursor_row(page), 0) << page;
    EXPECT_EQ(standin_bios().cursor_column(page), 0) << page;
  }
}

TEST_F(VideoBiosTest, ScrollWindowUpMovesOnlyTheWindow) {
  for (int row = 0; row < 5; ++row) {
    call(0x02, 0, 0, 0, static_cast<uint16_t>(row << 8));
    // Each row is filled with its own digit, so a cell's character tells which row it came from.
    write_text(std::string(10, static_cast<char>('0' + row)));
  }
  RecordingObserver watcher;
  standin_bios().set_observer(&watcher);
  // Rows 1 to 3, columns 2 to 5, up by one line; the freed row takes 1Fh.
  call(0x06, 1, 0x1F00, (1 << 8) | 2, (3 << 8) | 5);
  EXPECT_EQ(row_text(0, 0, 10), "0000000000");
  // Columns 2 to 5 now hold row 2's digits; the columns on either side keep row 1's.
  EXPECT_EQ(row_text(1, 0, 10), "1122221111");
  EXPECT_EQ(row_text(2, 0, 10), "2233332222");
  EXPECT_EQ(row_text(3, 0, 10), "33    3333");
  EXPECT_EQ(row_text(4, 0, 10), "4444444444");
  EXPECT_EQ(standin_bios().cell(3, 2).attribute, 0x1F);
  EXPECT_EQ(standin_bios().cell(3, 6).attribute, 0x07);
  EXPECT_EQ(standin_bios().cell(1, 2).attribute, 0x07);
  EXPECT_EQ(watcher.events, (std::vector<std::string>{"scroll 1,2-3,5 by 1 attr 31"}));
}

TEST_F(VideoBiosTest, ScrollByZeroOrTheWholeHeightBlanksTheWindow) {
  // The window is 3 rows high, so 3 and 200 leave nothing to move and act like 0. The observer is
  // told 0 lines in all three cases.
  for (uint8_t lines : {uint8_t{0}, uint8_t{3}, uint8_t{200}}) {
    standin_bios().reset();
    write_text("ABCDEF\nGHIJKL\nMNOPQR\nSTUVWX");
    RecordingObserver watcher;
    standin_bios().set_observer(&watcher);
    call(0x06, lines, 0x7000, 0, (2 << 8) | 79);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(row_text(row, 0, 6), "      ") << int{lines};
    EXPECT_EQ(standin_bios().cell(0, 0).attribute, 0x70);
    EXPECT_EQ(row_text(3, 0, 6), "STUVWX");
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"scroll 0,0-2,79 by 0 attr 112"}));
    standin_bios().set_observer(nullptr);
  }
}

TEST_F(VideoBiosTest, WrittenTextFollowsTheControlCharacters) {
  // The carriage return puts X over A, the backspace puts Y over X, and the line feed also returns
  // to column 0, where Z lands.
  write_text("ABC\rX\bY\nZ");
  EXPECT_EQ(row_text(0, 0, 3), "YBC");
  EXPECT_EQ(row_text(1, 0, 1), "Z");
  EXPECT_EQ(standin_bios().cursor_row(), 1);
  EXPECT_EQ(standin_bios().cursor_column(), 1);
  // From row 1, 30 line feeds would reach row 31, so the screen scrolls 7 times and the cursor
  // stays on row 24. The last text written ends up one row above it.
  for (int i = 0; i < 30; ++i) write_text("line\n");
  EXPECT_EQ(standin_bios().cursor_row(), 24);
  EXPECT_EQ(row_text(23, 0, 4), "line");
}

TEST_F(VideoBiosTest, AnInstalledBiosTakesTheCalls) {
  struct Recorder : VideoBios {
    std::vector<uint16_t> calls;
    void int10h(BiosRegs& regs) override { calls.push_back(regs.ax); }
  } recorder;
  install_video_bios(&recorder);
  call(0x00, 9);
  install_video_bios(&standin_bios());
  EXPECT_EQ(recorder.calls, std::vector<uint16_t>{0x0009});
  EXPECT_EQ(standin_bios().mode(), 3);
}

TEST(VideoBiosDeathTest, NoneInstalledIsTheProgramsMistake) {
  install_video_bios(nullptr);
  EXPECT_DEATH_IF_SUPPORTED(video_bios(), "no video BIOS was installed");
}

}  // namespace

// The terminal's output without a terminal: video memory changes in, the
// bytes a terminal is sent out (into a string). The terminal is a made-up
// description with xterm's strings, 80x25 unless a test says otherwise.
//
// The fixture's screen: every cell (r, c) holds fill(r, c), a letter, in
// attribute 0x1F (bright white on blue), the cursor at row 5, column 5.
#include "platform/term/output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The colour strings work on terminal colour numbers: setaf gives 30 to 37 below 8 and 90 to 97
// from 8 on, so 15 becomes "\x1b[97m". PC attributes have red and blue the other way round, so
// 0x4E (yellow on red) is 93;41 in the expected bytes.
TermCaps xterm_like() {
  TermCaps c;
  c.cup = "\x1b[%i%p1%d;%p2%dH";
  c.hpa = "\x1b[%i%p1%dG";
  c.cuf1 = "\x1b[C";
  c.cuf = "\x1b[%p1%dC";
  c.cr = "\r";
  c.cud1 = "\n";
  c.cuu1 = "\x1b[A";
  c.cnorm = "\x1b[?25h";
  c.civis = "\x1b[?25l";
  c.clear = "\x1b[H\x1b[2J";
  c.sgr0 = "\x1b[m";
  c.bold = "\x1b[1m";
  c.smul = "\x1b[4m";
  c.blink = "\x1b[5m";
  c.rev = "\x1b[7m";
  c.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
  c.setab = "\x1b[4%p1%dm";
  c.smacs = "\x1b(0";
  c.rmacs = "\x1b(B";
  c.acsc = "jjkkllmmnnqqtuuvvwwx";
  c.smam = "\x1b[?7h";
  c.rmam = "\x1b[?7l";
  c.am = true;
  c.xenl = true;
  c.colors = 256;
  c.pairs = 65536;
  return c;
}

// ctx is the fixture's sent string. The length is given, so the data need not end in a zero byte.
void to_string(void* ctx, const char* data, size_t n) { static_cast<std::string*>(ctx)->append(data, n); }

// Neighbouring cells always differ, and a row starts two letters after the one above (80 % 26 =
// 2). Only capitals come out, so the lower-case letters the tests write are always a change.
uint8_t fill(int r, int c) { return static_cast<uint8_t>('A' + (r * kScreenCols + c) % 26); }

// Tests change video with set, which sends nothing, and then compare what draw returns. A test
// that alters caps calls start again afterwards, so that setup and the first full draw use the new
// description.
struct TermOutputTest : ::testing::Test {
  TermCaps caps = xterm_like();
  TermOutput out;
  std::string sent;
  uint8_t video[kVideoBytes];

  // After output_forget the draw at the end sends the whole screen, so later draws hold
  // differences only. It leaves the cursor shown at (5, 5) and attr as the attribute in force,
  // which is why a test's first change in 0x1F needs no colour string. Its bytes stay in sent
  // until the next draw or clear.
  void start(bool utf8, bool no_color = false, uint8_t attr = 0x1F) {
    output_setup(&out, &caps, utf8, no_color, ByteSink{to_string, &sent});
    output_set_size(&out, kScreenRows, kScreenCols);
    output_forget(&out);
    for (int r = 0; r < kScreenRows; ++r)
      for (int c = 0; c < kScreenCols; ++c) set(r, c, fill(r, c), attr);
    draw(5, 5);
  }
  void set(int r, int c, uint8_t ch, uint8_t attr) {
    // Two bytes a cell, the character first: cell (10, 20) is number 820, at bytes 1640 and 1641.
    video[2 * (r * kScreenCols + c)] = ch;
    video[2 * (r * kScreenCols + c) + 1] = attr;
  }
  // What one draw sends.
  std::string draw(int row, int col, bool cursor_on = true) {
    sent.clear();
    output_draw(&out, video, row, col, cursor_on);
    return sent;
  }
  std::string cell(int r, int c) { return std::string(1, static_cast<char>(fill(r, c))); }
};

TEST_F(TermOutputTest, TheFirstDrawClearsAndSendsEveryCell) {
  start(true);
  // start has drawn everything already; without this the next draw would send nothing.
  output_forget(&out);
  const std::string bytes = draw(5, 5);
  EXPECT_EQ(bytes.rfind("\x1b[?25l", 0), std::string::npos);  // the cursor stays shown
  EXPECT_EQ(bytes.substr(0, 10), "\x1b[m\x1b[H\x1b[2J");
  EXPECT_NE(bytes.find("\x1b[97;44m"), std::string::npos);  // 0x1F: bright white on blue
  size_t letters = 0;
  for (char ch : bytes) letters += ch >= 'A' && ch <= 'Z';
  // Not an exact count, because the H and J that end escape sequences are capitals too.
  EXPECT_GE(letters, static_cast<size_t>(kScreenRows * kScreenCols));
  EXPECT_EQ(bytes.substr(bytes.size() - 12), "\x1b[6;6H\x1b[?25h");
  EXPECT_EQ(draw(5, 5), "");  // nothing changed: nothing sent
}

struct MoveCase {
  int row, col;
  const char* bytes;
  const char* what;
};

// Cost is the number of bytes. Four right is "\x1b[4C", 4 bytes against 5 for "\x1b[10G"; ten
// right is 5 bytes either way, and the column address wins. Two up would be twice "\x1b[A", 6
// bytes, the same as the full address.
TEST_F(TermOutputTest, TheCursorMovesTheCheapestWay) {
  const MoveCase kMoves[] = {
      {5, 0, "\r", "to the start of the row"},
      {5, 6, "\x1b[C", "one right"},
      {5, 9, "\x1b[4C", "a few right"},
      {5, 15, "\x1b[16G", "to a column (as short as a move right: the first found)"},
      {5, 2, "\x1b[3G", "left: to a column"},
      {6, 5, "\n", "one down"},
      {8, 5, "\n\n\n", "three down"},
      {3, 5, "\x1b[4;6H", "two up costs as much as an address"},
      {4, 5, "\x1b[A", "one up"},
      {20, 70, "\x1b[21;71H", "far: an address"},
  };
  start(true);
  for (const MoveCase& m : kMoves) {
    // Puts the cursor back, so that each move is measured from (5, 5); the bytes of this draw are
    // thrown away.
    draw(5, 5);
    EXPECT_EQ(draw(m.row, m.col), m.bytes) << m.what;
  }
}

// The steps build on each other: the colour the last draw ended in decides whether the next one
// must send a colour string.
TEST_F(TermOutputTest, ChangedCellsAloneAreSent) {
  start(true);
  set(10, 20, 'x', 0x1F);
  EXPECT_EQ(draw(5, 5), "\x1b[11;21Hx\x1b[6;6H") << "one character";
  set(10, 20, 'x', 0x4E);
  EXPECT_EQ(draw(5, 5), "\x1b[11;21H\x1b[93;41mx\x1b[6;6H") << "one colour: yellow on red";
  set(10, 20, 'y', 0x1F);
  set(10, 23, 'z', 0x4E);
  // Sending the two unchanged cells takes 2 bytes, a move over them ("\x1b[2C") 4. They are still
  // in 0x1F, so the colour changes only before z.
  EXPECT_EQ(draw(5, 5), "\x1b[11;21H\x1b[97;44my" + cell(10, 21) + cell(10, 22) + "\x1b[93;41mz\x1b[6;6H")
      << "two cells apart: the cells between sent again, cheaper than a move";
  set(10, 23, 'z', 0x1F);
  set(11, 0, 'w', 0x1F);
  EXPECT_EQ(draw(5, 5), "\x1b[11;24H\x1b[97;44mz\n\rw\x1b[6;6H") << "the next row: line feed, return";
  set(12, 30, 'v', 0x1F);
  EXPECT_EQ(draw(12, 31), "\x1b[13;31Hv") << "the cursor ends where the cell was written";
}

TEST_F(TermOutputTest, ACursorNotShownIsHiddenAndNotMoved) {
  start(true);
  set(10, 20, 'x', 0x1F);
  // The cursor stays behind the x, at (10, 21), so the next draw that shows it must address (5, 5)
  // first.
  EXPECT_EQ(draw(5, 5, false), "\x1b[?25l\x1b[11;21Hx");
  EXPECT_EQ(draw(5, 5, true), "\x1b[6;6H\x1b[?25h");
}

struct MonoCase {
  uint8_t attr;
  const char* sgr;  // sent before the cell, from plain attributes
  char shown;       // the character shown, 0: the cell's own
  const char* what;
};

TEST_F(TermOutputTest, MonochromeFollowsTheMonochromeAdapter) {
  const MonoCase kMono[] = {
      {0x70, "\x1b[7m", 0, "reverse"},
      {0x01, "\x1b[4m", 0, "underline"},
      {0x09, "\x1b[1;4m", 0, "bright underline"},
      {0x0F, "\x1b[1m", 0, "bright"},
      {0x87, "\x1b[5m", 0, "blink"},
      {0x00, "", ' ', "invisible: a blank"},
      {0x08, "", ' ', "invisible too"},
  };
  for (const MonoCase& m : kMono) {
    // A fresh start in 0x07 for each case, so that the expected string is the step from plain
    // attributes.
    start(true, true, 0x07);
    ASSERT_EQ(out.mode, 7);
    set(10, 20, 'x', m.attr);
    const std::string shown(1, m.shown ? m.shown : 'x');
    EXPECT_EQ(draw(5, 5), "\x1b[11;21H" + std::string(m.sgr) + shown + "\x1b[6;6H") << m.what;
    set(10, 20, 'x', 0x07);
    const std::string back = draw(5, 5);
    // An invisible cell was sent as a blank in plain attributes, so there is nothing to reset; the
    // x comes back though only its attribute changed in video memory.
    EXPECT_EQ(back, std::string("\x1b[11;21H") + (*m.sgr ? "\x1b[0m" : "") + "x\x1b[6;6H") << m.what;
  }
}

TEST_F(TermOutputTest, TheColourModeComesFromTheDescription) {
  start(true);
  EXPECT_TRUE(out.colour);
  EXPECT_EQ(out.mode, 3);
  EXPECT_TRUE(out.sgr_numbers);
  start(true, true);
  EXPECT_FALSE(out.colour) << "NO_COLOR";
  EXPECT_EQ(out.mode, 7);
  caps.colors = 8;
  caps.pairs = 64;
  start(true);
  EXPECT_TRUE(out.colour);
  EXPECT_FALSE(out.colours16);
  set(10, 20, 'x', 0x4E);
  // Yellow is bright brown, colour 33 with bold. The bright white of 0x1F has already switched
  // bold on, so no 1 is sent.
  EXPECT_EQ(draw(5, 5), "\x1b[11;21H\x1b[33;41mx\x1b[6;6H") << "eight colours: bright is bold, and bold was on";
  caps.pairs = 0;
  start(true);
  EXPECT_FALSE(out.colour) << "no colour pairs";
  caps = xterm_like();
  caps.bold = "\x1b[1;22m";
  start(true);
  EXPECT_FALSE(out.sgr_numbers) << "a bold string that is not the plain number";
}

TEST_F(TermOutputTest, LineCharactersByTheLineDrawingSetOutsideUtf8) {
  start(false);
  set(10, 20, 0xC4, 0x1F);  // a horizontal line
  // The set stays on after the draw; the rmacs string comes only with the next ordinary character,
  // as the draw below shows.
  EXPECT_EQ(draw(5, 5), "\x1b[11;21H\x1b(0q\x1b[6;6H");
  set(10, 20, 'x', 0x1F);
  EXPECT_EQ(draw(5, 5), "\x1b[11;21H\x1b(Bx\x1b[6;6H");
  caps.acsc = nullptr;
  start(false);
  set(10, 20, 0xC4, 0x1F);
  EXPECT_EQ(draw(5, 5), "\x1b[11;21H-\x1b[6;6H") << "no line-drawing set: ASCII";
  start(true);
  set(10, 20, 0xC4, 0x1F);
  EXPECT_EQ(draw(5, 5), "\x1b[11;21H\xe2\x94\x80\x1b[6;6H") << "UTF-8";
}

TEST_F(TermOutputTest, TheBottomRightCornerNeverScrolls) {
  caps.xenl = false;  // writing the last column wraps at once
  start(true);
  set(24, 79, 'x', 0x1F);
  // With xenl off, a character in the last cell would scroll the display, so wrapping is off just
  // for that one.
  EXPECT_EQ(draw(5, 5), "\x1b[25;80H\x1b[?7lx\x1b[?7h\x1b[6;6H");
  caps.rmam = caps.smam = nullptr;
  start(true);
  set(24, 79, 'x', 0x1F);
  EXPECT_EQ(draw(5, 5), "\x1b[25;80H\x1b[6;6H") << "no way to write it safely: left as it is";
}

TEST_F(TermOutputTest, ATooSmallTerminalGetsANoticeThenTheScreenAgain) {
  start(true);
  output_set_size(&out, 24, 80);
  const std::string notice = draw(5, 5);
  EXPECT_NE(notice.find("\x1b[1;1HVELK needs a window of at least 80 x 25 characters."), std::string::npos);
  EXPECT_NE(notice.find("\x1b[2;1HThis one is 80 x 24: please make it larger."), std::string::npos);
  EXPECT_EQ(draw(5, 5), "") << "shown once";
  output_set_size(&out, 25, 80);
  const std::string again = draw(5, 5);
  // The change of size alone brings the full redraw; no output_forget is needed.
  EXPECT_EQ(again.substr(0, 10), "\x1b[m\x1b[H\x1b[2J");
  EXPECT_NE(again.find(cell(24, 0)), std::string::npos);
}

TEST_F(TermOutputTest, GivingBackLeavesThePlainTerminalBelowTheDisplay) {
  start(true);
  sent.clear();
  // The row counts from 0, so 3 is addressed as 4. Row 27 lies three below the last row, 24, and
  // takes three new lines.
  output_give_back(&out, 3);
  EXPECT_EQ(sent, "\x1b[m\x1b[?25h\x1b[4;1H");
  sent.clear();
  output_give_back(&out, 27);
  EXPECT_EQ(sent, "\x1b[m\x1b[?25h\x1b[25;1H\r\n\r\n\r\n") << "below the terminal's last row: scrolled";
  start(false);
  set(10, 20, 0xC4, 0x1F);
  draw(5, 5);
  sent.clear();
  output_give_back(&out, 25);
  EXPECT_EQ(sent, "\x1b(B\x1b[m\x1b[?25h\x1b[25;1H\r\n") << "the line-drawing set off first";
}

TEST_F(TermOutputTest, TheResetForSignalsLeavesOutPadding) {
  // "$<2>" is terminfo's notation for a delay of 2 ms, not bytes for the terminal.
  caps.sgr0 = "\x1b[m$<2>";
  start(true);
  char reset[160];
  size_t n = output_reset_sequence(out, reset, sizeof reset);
  EXPECT_EQ(std::string(reset, n), "\x1b[m\x1b[?25h\x1b[25;1H\r\n") << "the last row, then a new line";
  output_set_size(&out, 40, 100);
  n = output_reset_sequence(out, reset, sizeof reset);
  EXPECT_EQ(std::string(reset, n), "\x1b[m\x1b[?25h\x1b[26;1H") << "a larger terminal: the line below the display";
  n = output_reset_sequence(out, reset, 8);
  // Room for 8 gives 7 bytes, even in the middle of a sequence; the returned length, not a zero
  // byte, marks the end.
  EXPECT_EQ(std::string(reset, n), "\x1b[m\x1b[?2") << "cut to the room there is, with a byte to spare";
}

}  // namespace

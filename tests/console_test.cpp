// Tests of the text console: controls, wrapping, scrolling, colours, line editor, keys, Ctrl-Break.
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/process_reset.h"
#include "platform/base/cp437.h"
#include "platform/base/input.h"
#include "platform/base/keys.h"
#include "platform/base/screen.h"
#include "platform/script/scripted_host.h"
#include "tests/support/captured_output.h"
#include "tests/support/text_screen.h"

namespace {

namespace keys = platform::keys;
using platform::PcKey;
using platform::TheScreen;

using test_support::Row;

// 1-based column and row of the cursor.
std::pair<int, int> Cursor() { return {TheScreen().cursor_column + 1, TheScreen().cursor_row + 1}; }

// Each test starts from a reset process with the scripted host installed and the console started,
// in that order. Tests that loop over cases repeat the same three calls, so that no screen
// content, queued key or earlier input line reaches the next case.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcess();
    host.Install();
    ConsoleStartup();
  }
  platform::ScriptedHost host;
};

// Starting at column 75 leaves six cells, 75 to 80, so "abcdef" fills the row and "ghij" goes to
// columns 1 to 4 of the next, with the cursor on column 5. Row gives the text without its trailing
// blanks but keeps the leading ones.
TEST_F(ConsoleTest, OutputWrapsAfterColumn80) {
  MoveCursor(75, 3);
  WriteText(std::string_view("abcdefghij"));
  EXPECT_EQ(Row(3), std::string(74, ' ') + "abcdef");
  EXPECT_EQ(Row(4), "ghij");
  EXPECT_EQ(Cursor(), std::make_pair(5, 4));

  // A full row leaves the cursor at the start of the next one, so a line end then skips a row.
  MoveCursor(1, 10);
  WriteText(std::string_view(std::string(80, '-')));
  EXPECT_EQ(Cursor(), std::make_pair(1, 11));
  WriteLine();
  EXPECT_EQ(Cursor(), std::make_pair(1, 12));
}

// The line end on row 25 moves every row up by one: "second" goes from row 2 to 1 and "bottom"
// from 25 to 24, and "first" is lost. The new blank row takes colour 14. Cell counts column and
// row from 0, unlike Row and MoveCursor, so Cell(0, 24) is on row 25.
TEST_F(ConsoleTest, LineEndOnTheLastRowScrollsWithTheCurrentColours) {
  MoveCursor(1, 1);
  WriteText(std::string_view("first"));
  MoveCursor(1, 2);
  WriteText(std::string_view("second"));
  SetTextColor(14);
  MoveCursor(1, 25);
  WriteText(std::string_view("bottom"));
  WriteLine();
  EXPECT_EQ(Row(1), "second");
  EXPECT_EQ(Row(24), "bottom");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(TheScreen().Cell(0, 24).attribute, 0x0E);
  EXPECT_EQ(TheScreen().Cell(0, 23).attribute, 0x0E);
  EXPECT_EQ(TheScreen().Cell(10, 23).attribute, 0x07);  // blank left from before the scroll
  EXPECT_EQ(Cursor(), std::make_pair(1, 25));

  // Writing into the last cell scrolls too.
  MoveCursor(80, 25);
  WriteText('x');
  EXPECT_EQ(Row(24), std::string(79, ' ') + "x");
  EXPECT_EQ(Cursor(), std::make_pair(1, 25));
}

// A carriage return goes to column 1, a line feed goes down in the same column, a backspace steps
// left without erasing and a bell changes nothing. After "abc" the cursor is on column 4, so a
// bare line feed puts the X at column 4 of row 2, and two backspaces put it on column 2, over the
// b.
TEST_F(ConsoleTest, ControlCharactersMoveTheCursorWithoutWriting) {
  struct Case {
    const char* text;
    int start_row;
    std::string row1;
    std::string row2;
    std::pair<int, int> cursor;
  };
  const std::vector<Case> cases = {
      {"abc\rX", 1, "Xbc", "", {2, 1}},    {"abc\nX", 1, "abc", "   X", {5, 2}},
      {"abc\r\nX", 1, "abc", "X", {2, 2}}, {"abc\b\bX", 1, "aXc", "", {3, 1}},
      {"\b\bX", 1, "X", "", {2, 1}},  // not past column 1
      {"\bX", 2, "", "X", {2, 2}},    // nor back onto the row before
      {"a\ab", 1, "ab", "", {3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The cases share one console, so text left by the one before would show up in the rows
    // compared.
    ClearScreen();
    MoveCursor(1, c.start_row);
    WriteText(std::string_view(c.text));
    EXPECT_EQ(Row(1), c.row1);
    EXPECT_EQ(Row(2), c.row2);
    EXPECT_EQ(Cursor(), c.cursor);
  }
}

// The current colour applies both to written characters and to the blanks that ClearScreen leaves.
// The high nibble of 0x1C is dropped, which gives 0x0C. RestoreTextScreen, by contrast, goes back
// to 0x07 whatever colour was set.
TEST_F(ConsoleTest, ColoursAndClearing) {
  WriteText('a');
  EXPECT_EQ(TheScreen().Cell(0, 0).attribute, 0x07);
  SetTextColor(0x1C);  // only the foreground nibble counts
  WriteText('b');
  EXPECT_EQ(TheScreen().Cell(1, 0).attribute, 0x0C);

  SetTextColor(14);
  ClearScreen();
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  for (const platform::TextCell& cell : TheScreen().cells) {
    ASSERT_EQ(cell.character, ' ');
    ASSERT_EQ(cell.attribute, 0x0E);
  }

  // The mode is set by hand, so the way back to text is tested without starting any graphics.
  TheScreen().mode = platform::DisplayMode::kGraphics;
  MoveCursor(40, 12);
  RestoreTextScreen();
  EXPECT_EQ(TheScreen().mode, platform::DisplayMode::kText);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(TheScreen().Cell(5, 5).attribute, 0x07);
  // The cells alone would not show that the current colour was reset too; a character written now
  // does.
  WriteText('c');
  EXPECT_EQ(TheScreen().Cell(0, 0).attribute, 0x07);
}

// Columns run from 1 to 80 and rows from 1 to 25. A position outside is dropped whole, not
// clamped: 81,1 leaves the cursor at 7,9 although its row is valid.
TEST_F(ConsoleTest, MoveCursorIgnoresPositionsOffTheScreen) {
  MoveCursor(7, 9);
  for (const auto& [column, row] :
       std::vector<std::pair<int, int>>{{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, -3}}) {
    MoveCursor(column, row);
    EXPECT_EQ(Cursor(), std::make_pair(7, 9)) << column << "," << row;
  }
  // The last cell is a valid position, and moving there does not scroll; only writing into it
  // does.
  MoveCursor(80, 25);
  EXPECT_EQ(Cursor(), std::make_pair(80, 25));
}

// The values follow one another without separators: -42, 7, 10, 65535 and then the colon. The
// unsigned 16-bit value must not come out as -1, and a char must be written as a character, not as
// its number.
TEST_F(ConsoleTest, IntegersAreWrittenInPlainDecimal) {
  WriteText(-42L);
  WriteText(7);
  WriteText(std::int16_t{10});
  WriteText(std::uint16_t{65535});
  WriteText(':');
  EXPECT_EQ(Row(1), "-4271065535:");
}

// Keys for the line editor: plain bytes, with '@' standing for a key without a character (Left).
std::vector<PcKey> Keys(std::string_view bytes) {
  std::vector<PcKey> out;
  for (const char byte : bytes) {
    // The cast keeps bytes above 127, such as 0xA4, from turning negative where char is signed.
    out.push_back(byte == '@' ? PcKey{0, keys::kScanLeft}
                              : PcKey{static_cast<std::uint8_t>(byte), 0});
  }
  return out;
}

// Backspace and Ctrl-S take away one character, Escape and Ctrl-A the whole typed line, and none
// of them touches the prompt. Other control keys are neither stored nor echoed. In "ab", Ctrl-S,
// "c" the b goes, which leaves "ac".
TEST_F(ConsoleTest, LineEditor) {
  const std::string ctrl_s(1, static_cast<char>(keys::CtrlLetter('s')));
  const std::string ctrl_a(1, static_cast<char>(keys::CtrlLetter('a')));
  const std::string ctrl_b(1, static_cast<char>(keys::CtrlLetter('b')));
  const std::string ctrl_d(1, static_cast<char>(keys::CtrlLetter('d')));
  const std::string ctrl_f(1, static_cast<char>(keys::CtrlLetter('f')));
  struct Case {
    std::string name;
    std::string typed;
    std::string line;
    std::string row1;  // with the prompt "> "
  };
  const std::vector<Case> cases = {
      {"enter alone", "\r", "", ">"},
      {"plain", "Pepe\r", "Pepe", "> Pepe"},
      {"backspace", "Pepx\bE\r", "PepE", "> PepE"},
      {"ctrl-s", "ab" + ctrl_s + "c\r", "ac", "> ac"},
      {"backspace stops at the prompt", "a\b\b\bz\r", "z", "> z"},
      {"escape", "abc\x1bxy\r", "xy", "> xy"},
      {"ctrl-a", "abc" + ctrl_a + "\r", "", ">"},
      {"keys without a character and control keys", "a@b" + ctrl_b + "\t\a\nc\x7f\r", "abc",
       "> abc"},  // 127 is what Ctrl+Backspace gives
      {"no previous line yet", ctrl_d + ctrl_f + "q\r", "q", "> q"},
      {"code page 437 bytes", "\xA4\xA0\r", "\xA4\xA0", "> \xA4\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset also forgets the line read by the case before; otherwise Ctrl-D and Ctrl-F in the
    // "no previous line yet" case would have something to copy.
    ResetProcess();
    host.Install();
    ConsoleStartup();
    WriteText(std::string_view("> "));
    for (const PcKey& key : Keys(c.typed)) host.Key(key);
    // The old content shows that ReadLine replaces the string, even when Enter alone gives an
    // empty line.
    std::string line = "old";
    ReadLine(line);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(Row(1), c.row1);
    EXPECT_EQ(Cursor(), std::make_pair(1, 2));  // Enter echoes a line end
  }
}

// Of 130 characters the last four are dropped without an echo, and the backspace then takes one of
// the 126 kept. The 125 left fill row 1 with 80 and row 2 with 45, so Enter ends on row 3.
TEST_F(ConsoleTest, LineEditorKeepsAtMost126Characters) {
  host.Type(std::string(130, 'x') + "\b\r");
  std::string line;
  ReadLine(line);
  EXPECT_EQ(line, std::string(125, 'x'));
  EXPECT_EQ(Row(1), std::string(80, 'x'));
  EXPECT_EQ(Row(2), std::string(45, 'x'));
  EXPECT_EQ(Cursor(), std::make_pair(1, 3));
}

// The limit applies to what is handed back, not to the typing: all six characters are echoed, but
// only the first three reach the string.
TEST_F(ConsoleTest, LineEditorStoresOnlyTheStringsCapacity) {
  host.Type("abcdef\r");
  std::string line;
  ReadLine(line, 3);
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(Row(1), "abcdef");
}

// After 78 dots, "ab" fills columns 79 and 80 and "cd" wraps to row 2. The third backspace has to
// cross back to row 1 to erase the b, whereas a backspace written with WriteText stops at column
// 1.
TEST_F(ConsoleTest, LineEditorErasesBackOverAWrappedRow) {
  WriteText(std::string_view(std::string(78, '.')));
  host.Type("abcd\b\b\b");
  host.Key(static_cast<char>(keys::kEnter));
  std::string line;
  ReadLine(line);
  EXPECT_EQ(line, "a");
  EXPECT_EQ(Row(1), std::string(78, '.') + "a");
  EXPECT_EQ(Row(2), "");
}

// Ctrl-D copies one character of the previous line and Ctrl-F the rest, both from the position
// already reached in the new line. After "ab", Ctrl-F adds "llo"; after "hey", Ctrl-D adds the l
// and Ctrl-F the o. Past the five characters of "hello" there is nothing to copy.
TEST_F(ConsoleTest, CtrlDAndCtrlFCopyFromTheLineReadBefore) {
  const char ctrl_d = static_cast<char>(keys::CtrlLetter('d'));
  const char ctrl_f = static_cast<char>(keys::CtrlLetter('f'));
  struct Case {
    std::string typed;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{ctrl_d, ctrl_d, '\r'}, "he"},
      {{ctrl_f, '\r'}, "hello"},
      {{'a', 'b', ctrl_f, '\r'}, "abllo"},
      {{'h', 'e', 'y', ctrl_d, ctrl_f, '\r'}, "heylo"},
      {{'h', 'e', 'l', 'l', 'o', ' ', 'w', ctrl_d, ctrl_f, '\r'}, "hello w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ResetProcess();
    host.Install();
    ConsoleStartup();
    host.Type("hello\r");
    std::string first;
    ReadLine(first);
    ASSERT_EQ(first, "hello");
    host.Type(c.typed);
    std::string second;
    ReadLine(second);
    EXPECT_EQ(second, c.line);
    EXPECT_EQ(Row(2), c.line);
  }
}

TEST_F(ConsoleTest, GetKeyGivesAKeyWithoutACharacterAsZeroThenItsScanCode) {
  WriteText(std::string_view("prompt"));
  host.Key('g').ExtendedKey(keys::kScanHome).Key(static_cast<char>(keys::kEnter));
  EXPECT_EQ(GetKey(), 'g');
  EXPECT_EQ(GetKey(), 0);
  // The count is taken between the two halves of the Home key, to show that its scan code was
  // already held back by the read that gave 0.
  const int waits = host.WaitCount();
  EXPECT_EQ(GetKey(), keys::kScanHome);  // at once, without waiting
  EXPECT_EQ(host.WaitCount(), waits);
  EXPECT_EQ(GetKey(), keys::kEnter);
  EXPECT_EQ(Row(1), "prompt");  // no echo
  EXPECT_EQ(Cursor(), std::make_pair(7, 1));
}

TEST_F(ConsoleTest, CursorShowsOnlyWhileTheConsoleWaits) {
  bool wanted_while_waiting = false;
  bool shown_while_waiting = false;
  // The callback runs once the script has no more steps, which is while GetKey waits, so it can
  // sample the cursor at that moment. It then queues the key that lets GetKey return.
  host.OnScriptEnd([&](platform::ScriptedHost& h) {
    wanted_while_waiting = TheScreen().cursor_wanted;
    shown_while_waiting = h.LastCursorOn();
    h.Key('k');
    return true;
  });
  EXPECT_FALSE(TheScreen().cursor_wanted);
  EXPECT_EQ(GetKey(), 'k');
  EXPECT_TRUE(wanted_while_waiting);
  EXPECT_TRUE(shown_while_waiting);
  EXPECT_FALSE(TheScreen().cursor_wanted);
}

// Ctrl-Break ends the program with code 255 from a write as well as from either kind of read. The
// caret form goes after what is already on the row, and the cursor moves to the next one. The
// pending break stops the write before any of "never" appears.
TEST_F(ConsoleTest, CtrlBreakShowsCaretCAndEndsWith255) {
  struct Case {
    const char* name;
    std::function<void()> operation;
    std::string row1;
  };
  const std::vector<Case> cases = {
      {"write", [] { WriteText(std::string_view("never")); }, "ab^C"},
      {"key read", [] { GetKey(); }, "ab^C"},
      {"line read",
       [] {
         std::string line;
         ReadLine(line);
       },
       "abxy^C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProcess();
    host.Install();
    ConsoleStartup();
    WriteText(std::string_view("ab"));
    // A write does not wait for input, so its break must be pending beforehand. The reads get
    // theirs from the script, the line read after it has echoed "xy".
    if (std::string(c.name) == "write") {
      platform::PostBreak();
    } else {
      if (std::string(c.name) == "line read") host.Type("xy");
      host.Break();
    }
    // The same "^C" and line end also go to standard output, which is captured here to be checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(platform::RunToEnd(c.operation), 255);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Row(1), c.row1);
    EXPECT_EQ(Cursor(), std::make_pair(1, 2));
    EXPECT_NE(out.find(std::string("^C") + test_support::kCapturedLineEnd), std::string::npos)
        << out;
  }
}

// Keys queued before the close are still delivered. After it, GetKey gives 0 each time, and
// ReadLine returns what was typed so far without needing Enter.
TEST_F(ConsoleTest, WindowCloseEndsTheWaitsAfterTheKeysAlreadyTyped) {
  host.Key('a').Close();
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), 0);  // at once: the script is empty and nothing waits

  ResetProcess();
  host.Install();
  ConsoleStartup();
  host.Type("Ana").Close();
  std::string line;
  ReadLine(line);
  EXPECT_EQ(line, "Ana");
  EXPECT_EQ(Row(1), "Ana");
}

// RestoreTextScreen discards the keys that arrived in graphics mode, so an Enter or a letter
// pressed there cannot answer a later text prompt.
TEST_F(ConsoleTest, KeysTypedBeforeTheTextScreenStartsAreNotReadThere) {
  TheScreen().mode = platform::DisplayMode::kGraphics;
  platform::PostKey({keys::kEnter, 0x1C});
  platform::PostKey({'s', 0x1F});
  RestoreTextScreen();
  host.Key('x');
  EXPECT_EQ(GetKey(), 'x');
  // One wait shows that GetKey found nothing queued and had to get the x from the script.
  EXPECT_EQ(host.WaitCount(), 1);

  // Ctrl-Break is no key: one pressed before is still honoured on the text screen.
  host.Install();
  TheScreen().mode = platform::DisplayMode::kGraphics;
  platform::PostKey({'s', 0x1F});
  platform::PostBreak();
  RestoreTextScreen();
  testing::internal::CaptureStdout();
  // The break survives the switch that drops the s, so the first read ends the run instead of
  // waiting for a key.
  EXPECT_EQ(platform::RunToEnd([] { GetKey(); }), 255);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Row(1), "^C");
}

// A read starts the transcript afresh: the prompt written before it is gone, while the echo of the
// typed line and its line end stay. Line ends come out as a single line feed unless they are asked
// for as written.
TEST_F(ConsoleTest, TranscriptHoldsWhatWasWrittenSinceTheLastRead) {
  constexpr platform::Cp437Text kBefore{"¿Nombre? "};
  WriteText(kBefore.View());
  host.Type("Iñigo\r");
  std::string line;
  ReadLine(line);
  WriteText(std::string_view("No hay mouse instalado"));
  WriteLine();
  EXPECT_EQ(platform::ConsoleTranscriptUtf8(), "Iñigo\nNo hay mouse instalado\n");
  EXPECT_EQ(platform::ConsoleTranscriptUtf8(platform::LineEnds::kAsWritten),
            "Iñigo\r\nNo hay mouse instalado\r\n");

  // Reading a single key empties the transcript as well, and since the key is not echoed, nothing
  // takes its place.
  host.Key('x');
  GetKey();
  EXPECT_EQ(platform::ConsoleTranscriptUtf8(), "");
}

}  // namespace

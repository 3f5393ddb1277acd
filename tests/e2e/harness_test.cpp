// The terminal harness itself, proved on small shell programs before it is
// trusted with the editor.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/support/e2e_editor.h"

namespace e2e {
namespace {

// Runs small /bin/sh scripts whose output is known in advance and compares it with what the
// harness reports. The helper below turns a script into start options, which go to a
// pseudo-terminal or, in one test, to plain pipes. Where a test must act on a running script, it
// first waits for a marker the script prints once its setup is done. Results are read either from
// the emulator's cells or from the raw byte stream, and the two can differ for the same output.
// The last tests call the scanning and lookup helpers directly, with no process.
StartOptions shell(std::string script) {
  StartOptions o;
  o.program = "/bin/sh";
  o.args = {"-c", std::move(script)};
  return o;
}

TEST(Harness, ReadsGlyphsAndColoursAsTheEmulatorShowsThem) {
  PtyTerminal t;
  // The raw string leaves the backslashes for the shell's printf to interpret. Octal 342 226 210
  // is E2 96 88, the UTF-8 form of U+2588.
  t.start(shell(R"(printf '\033[38;2;170;85;0;48;2;0;0;170mA\342\226\210\033[0m\033[31mR\033[7mV\033[0m')"));
  // V is written last, so once it shows, the cells before it have arrived too.
  ASSERT_TRUE(t.wait_until([&] { return t.cell(3, 0).glyph() == U'V'; })) << t.screen_text();
  Cell a = t.cell(0, 0);
  EXPECT_EQ(a.glyph(), U'A');
  EXPECT_EQ(a.fg.rgb, Rgb::hex(0xAA5500));
  EXPECT_EQ(a.bg.rgb, Rgb::hex(0x0000AA));
  EXPECT_FALSE(a.fg.indexed);
  EXPECT_EQ(t.cell(1, 0).glyph(), U'\u2588');
  EXPECT_EQ(t.cell(1, 0).utf8(), "\u2588");
  Cell r = t.cell(2, 0);
  EXPECT_TRUE(r.fg.indexed);
  EXPECT_EQ(r.fg.index, 1);
  EXPECT_TRUE(r.bg.is_default);
  Cell v = t.cell(3, 0);
  EXPECT_TRUE(v.reverse);
  // Reverse video swaps the colours only as shown; the cell's own fg and bg stay as set.
  EXPECT_EQ(v.shown_bg().rgb, v.fg.rgb);
  EXPECT_TRUE(t.cell(4, 0).chars.empty());
  EXPECT_EQ(t.row_text(0).substr(0, 9), "A\u2588RV   ");
  EXPECT_EQ(t.row_text(0).size(), 80u + 2);  // full width, the block is 3 bytes
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
}

TEST(Harness, WindowSizeAndResizeReachTheProgram) {
  PtyTerminal t;
  // The trap is set before "ready" is printed, so a resize after that word cannot be missed. A
  // shell runs a trap only when its foreground command ends, hence the short sleeps.
  StartOptions o = shell("stty size; trap 'stty size; exit 3' WINCH; echo ready; while :; do sleep 0.05; done");
  o.cols = 100;
  o.rows = 30;
  t.start(o);
  ASSERT_TRUE(t.wait_for_text("ready")) << t.screen_text();
  EXPECT_EQ(t.row_text(0).substr(0, 6), "30 100");
  t.resize(90, 40);
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(3)) << t.screen_text();
  EXPECT_EQ(t.rows(), 40);
  // stty prints rows first, while resize takes columns first: resize(90, 40) reads back as "40
  // 90".
  EXPECT_TRUE(t.find_text("40 90")) << t.screen_text();
}

TEST(Harness, ExitStatusAndSignals) {
  {
    PtyTerminal t;
    t.start(shell("exit 7"));
    EXPECT_EQ(t.wait_exit(), ExitStatus::exited(7));
  }
  {
    PtyTerminal t;
    // exec puts sleep in the shell's own process, so the status collected is that of the process
    // the signal ended.
    t.start(shell("echo ready; exec sleep 10"));
    ASSERT_TRUE(t.wait_for_text("ready"));
    EXPECT_TRUE(t.running());
    EXPECT_EQ(t.wait_exit(50ms).kind, ExitStatus::Kind::Running);
    t.kill(SIGTERM);
    EXPECT_EQ(t.wait_exit(), ExitStatus::signaled(SIGTERM));
  }
}

TEST(Harness, ReadsEverythingUpToTheEnd) {
  // Far more than the pty buffer holds, written just before the end.
  PtyTerminal t;
  // With \r\n line ends this makes 138894 digits plus 60000 bytes, 198894 in all.
  t.start(shell("seq 30000"));
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
  const std::string& raw = t.raw_output();
  EXPECT_EQ(raw.substr(0, 6), "1\r\n2\r\n");
  // Without this check a shorter output would wrap the unsigned subtraction below, and substr
  // would throw.
  ASSERT_GE(raw.size(), 9u);
  EXPECT_EQ(raw.substr(raw.size() - 9), "\r\n30000\r\n");
  // The text form is one byte shorter for each of the 30000 lines, which end in \r\n in the raw
  // stream.
  EXPECT_EQ(t.output_text().size(), raw.size() - 30000);
  EXPECT_TRUE(t.find_text("30000")) << t.screen_text();
}

TEST(Harness, StandardErrorHasItsOwnPipe) {
  PtyTerminal t;
  t.start(shell("echo out; echo err >&2"));
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
  // The terminal's output processing adds the \r; the pipe for standard error passes the bare \n.
  EXPECT_EQ(t.raw_output(), "out\r\n");
  EXPECT_EQ(t.stderr_output(), "err\n");
}

TEST(Harness, TheEmulatorAnswersQueries) {
  // A cursor position report, read back by the program and shown in hex.
  PtyTerminal t;
  // Raw mode lets head read the reply, which has no newline, and -echo keeps it off the screen.
  // The reply to row 3, column 5 is ESC [ 3 ; 5 R, exactly the six bytes head waits for.
  t.start(shell(R"(stty raw -echo; printf '\033[3;5H\033[6n'; x=$(head -c 6 | od -An -tx1); stty sane; echo; echo "got$x")"));
  ASSERT_TRUE(t.wait_for_text("got")) << t.screen_text();
  EXPECT_TRUE(t.find_text("got 1b 5b 33 3b 35 52")) << t.screen_text();
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
}

TEST(Harness, KeysAndMouseReportsAreSentAsAnXtermSendsThem) {
  PtyTerminal t;
  // The count must match what is sent below: 6 + 6 + 3 + 9 + 12 = 36. With fewer bytes head would
  // go on waiting. tr joins od's lines into one, with single spaces.
  t.start(shell(R"(stty raw -echo; printf ready; x=$(head -c 36 | od -An -c | tr -s ' \n' '  '); stty sane; echo; echo "got$x.")"));
  ASSERT_TRUE(t.wait_for_text("ready"));
  t.send(key::modified(key::Up, 5));                                    // \e[1;5A       6
  t.send(key::modified(key::Delete, 2));                                // \e[3;2~       6
  t.send(key::ctrl('c') + key::alt('x'));                               // 003 \e x      3
  t.send_mouse(MouseButton::Left, 0, 0, MouseAction::Press);            // \e[<0;1;1M    9
  // The code is 32 for motion, 3 for no button and 16 for Ctrl, so 51; cell (79, 24) is reported
  // 1-based as 80;25.
  t.send_mouse(MouseButton::None, 79, 24, MouseAction::Motion, 16);     // \e[<51;80;25M 12
  ASSERT_TRUE(t.wait_for_text("got")) << t.screen_text();
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
  std::string got = t.output_text();
  // Searched in the output text, because this line is longer than 80 columns and wraps on the
  // screen.
  EXPECT_NE(got.find("got 033 [ 1 ; 5 A 033 [ 3 ; 2 ~ 003 033 x 033 [ < 0 ; 1 ; 1 M 033 [ < 5 1 ; 8 0 ; 2 5 M ."),
            std::string::npos)
      << printable(got);
}

TEST(Harness, FollowsModesAndTermios) {
  PtyTerminal t;
  // The final head holds the script in raw mode until the test sends its one byte.
  t.start(shell(R"(printf '\033[?1049h\033[?1000h\033[?1002h\033[?1003;1006h\033[?25l\033[4 q'; stty raw -echo; echo ready; head -c 1 >/dev/null)"));
  EXPECT_TRUE(t.termios_at_start().c_lflag & ICANON);
  EXPECT_TRUE(t.termios_at_start().c_lflag & ECHO);
  ASSERT_TRUE(t.wait_for_text("ready"));
  EXPECT_TRUE(t.alt_screen());
  // libvterm 0.1.4 takes only the first mode of a combined CSI ? h, and
  // of the mouse modes the last one set.
  EXPECT_EQ(t.mouse_mode(), 3);  // any motion
  EXPECT_FALSE(t.cursor_visible());
  EXPECT_EQ(t.cursor_shape(), 2);  // underline
  // The scan works on the bytes written, so it also finds 1006, the second mode of a combined
  // sequence.
  ModeLog modes = scan_modes(t.raw_output());
  EXPECT_EQ(modes.mode(1002), true);
  EXPECT_EQ(modes.mode(1006), true);
  EXPECT_EQ(modes.mode(2004), std::nullopt);
  EXPECT_EQ(modes.cursor_style, 4);
  t.send("x");
  EXPECT_EQ(t.wait_exit(), ExitStatus::exited(0));
  // Left in raw mode: the settings are still readable through the master.
  EXPECT_FALSE(t.termios_now().c_lflag & ICANON);
  EXPECT_FALSE(t.termios_now().c_lflag & ECHO);
}

TEST(Harness, RunsWithoutATerminal) {
  // "no-tty" appears only if neither input nor output is a terminal. cat returns only at end of
  // input, so reaching exit 4 also shows that the input was closed after "typed".
  StartOptions o = shell("test -t 0 || test -t 1 || echo no-tty; cat; echo \"$TERM\" >&2; exit 4");
  o.env = {{"TERM", "vt100"}};
  PipedResult r = run_piped(o, "typed");
  EXPECT_EQ(r.status, ExitStatus::exited(4));
  EXPECT_EQ(r.out, "no-tty\ntyped");
  EXPECT_EQ(r.err, "vt100\n");
}

TEST(Harness, ScanModesKeepsTheLastSettingOfEachMode) {
  // Mode 1000 is set together with 1006 and later reset alone, so only 1000 ends up false. The
  // last cursor sequence has no number, which counts as 0 and replaces the earlier 2.
  ModeLog log = scan_modes("\x1b[?1049h\x1b[?1000;1006h\x1b[0m\x1b[?1000l\x1b[2 q\x1b[?25lA\x1b[ q");
  EXPECT_EQ(log.mode(1049), true);
  EXPECT_EQ(log.mode(1000), false);
  EXPECT_EQ(log.mode(1006), true);
  EXPECT_EQ(log.mode(25), false);
  EXPECT_EQ(log.mode(2004), std::nullopt);
  EXPECT_EQ(log.cursor_style, 0);
}

TEST(Harness, FindStrayControlTellsSequencesFromControls) {
  struct Case {
    std::string_view bytes;
    bool stray;
  };
  // The same byte can go either way: BEL is accepted as the end of a title sequence but stray
  // alone. Literals are split before 7 and 8 because a hex escape would take those digits in.
  const Case cases[] = {
      {"\x1b[?2026h\x1b[1;1H\x1b[38;2;0;0;170mA\xe2\x96\x88\x1b[0m\x1b[?2026l", false},
      {"\x1b]0;title\a\x1b" "7\x1b(B\x1b" "8", false},
      {"A\nB", true},
      {"A\rB", true},
      {"\a", true},
      {"\b", true},
      {"x\x7f", true},
      {"\xc2\x9b", true},   // C1 CSI in UTF-8
      {"\xc2\xa0", false},  // no-break space
      {"\xff", true},
      {"\xe2\x96", true},
      {"\x1b[1;\n1H", true},
      {"\x1b", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(find_stray_control(c.bytes).has_value(), c.stray) << printable(c.bytes);
}

TEST(Harness, ReferenceGlyphs) {
  EXPECT_EQ(cp437_glyph(0x00), U' ');
  EXPECT_EQ(cp437_glyph(0x01), U'\u263A');
  EXPECT_EQ(cp437_glyph(0x41), U'A');
  EXPECT_EQ(cp437_glyph(0x7F), U'\u2302');
  EXPECT_EQ(cp437_glyph(0xB0), U'\u2591');
  EXPECT_EQ(cp437_glyph(0xDB), U'\u2588');
  EXPECT_EQ(cp437_glyph(0xFF), U'\u00A0');
  // Colour 6 is the palette's exception: brown with half green, 55, instead of AA.
  EXPECT_EQ(pc_colour(6), Rgb::hex(0xAA5500));
}

}  // namespace
}  // namespace e2e

// Keys as ReadKey gives them: terminal key strings decoded (terminfo's and the common ANSI and
// xterm forms), a lone Esc told by the gap after it, bytes from a stream, Ctrl-C and the end of
// the keys as Ctrl-Break.
#include "screen/keyboard.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "clock/clock.hpp"
#include "fake_terminal.hpp"
#include "halt/halt.hpp"
#include "pty_pair.hpp"
#include "screen/break_flag.hpp"
#include "screen_fixture.hpp"
#include "support/case_name.hpp"
#include "support/scripted_keys.hpp"

namespace velbor::test {
namespace {

using std::chrono::milliseconds;

// Terminal input in chunks; between chunks a timed read finds nothing (a gap longer than the Esc
// timeout), a read that waits for ever goes on with the next chunk.
void TypeChunks(FakeTerminal& terminal, const std::vector<std::string>& chunks) {
  for (const std::string& chunk : chunks) terminal.Type(chunk);
}

void SetKeyString(FakeTerminal& terminal, std::string_view terminfo_name, std::string sequence) {
  for (std::size_t key = 0; key < kTerminalKeys.size(); ++key) {
    if (kTerminalKeys[key].terminfo_name == terminfo_name) {
      terminal.caps().key_strings[key] = std::move(sequence);
    }
  }
}

std::vector<Key> AllKeys(KeySource& source) {
  std::vector<Key> keys;
  while (const std::optional<Key> key = source.WaitKey()) keys.push_back(*key);
  return keys;
}

constexpr Key Char(char c) {
  return Key{static_cast<std::uint8_t>(c), 0};
}
constexpr Key Scan(std::uint8_t code) {
  return Key{0, code};
}
constexpr Key kEscape = Key{kEscapeKey, 0};

struct TerminalCase {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<Key> keys;
};

class TerminalKeyStrings : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalKeyStrings, decode_to_pc_keys) {
  FakeTerminal terminal;
  TypeChunks(terminal, GetParam().chunks);
  TerminalKeys keys(terminal);
  EXPECT_EQ(AllKeys(keys), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TerminalKeyStrings,
    ::testing::Values(
        TerminalCase{"characters_and_enter",
                     {"aZ 9\r"},
                     {Char('a'), Char('Z'), Char(' '), Char('9'), Char('\r')}},
        TerminalCase{"ss3_function_and_cursor_keys",
                     {"\x1bOP\x1bOQ\x1bOR\x1bOS\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF"},
                     {Scan(59), Scan(60), Scan(61), Scan(62), Scan(72), Scan(80), Scan(77),
                      Scan(75), Scan(71), Scan(79)}},
        TerminalCase{"csi_cursor_keys",
                     {"\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F"},
                     {Scan(72), Scan(80), Scan(77), Scan(75), Scan(71), Scan(79)}},
        TerminalCase{
            "csi_editing_keys",
            {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~"},
            {Scan(71), Scan(82), Scan(83), Scan(79), Scan(73), Scan(81), Scan(71), Scan(79)}},
        TerminalCase{"csi_function_keys",
                     {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~"},
                     {Scan(59), Scan(63), Scan(64), Scan(68), Scan(133), Scan(134)}},
        TerminalCase{"linux_console_function_keys", {"\x1b[[A\x1b[[E"}, {Scan(59), Scan(63)}},
        TerminalCase{"modified_keys_as_the_plain_ones",
                     {"\x1b[1;5A\x1b[15;2~\x1b[1;2P"},
                     {Scan(72), Scan(63), Scan(59)}},
        TerminalCase{"shift_tab_as_back_tab", {"\x1b[Z"}, {Scan(15)}},
        TerminalCase{"lone_escape_told_by_the_gap", {"\x1b", "a"}, {kEscape, Char('a')}},
        TerminalCase{"escape_before_escape_is_the_escape_key",
                     {"\x1b\x1b[A\x1b\x1b"},
                     {kEscape, Scan(72), kEscape, kEscape}},
        TerminalCase{"alt_letters_in_either_case_and_alt_digits_minus_and_equals",
                     {"\x1bq\x1bP\x1b"
                      "a\x1bL\x1bz\x1bM\x1bx\x1b"
                      "1\x1b"
                      "9\x1b"
                      "0\x1b-\x1b="},
                     {Scan(16), Scan(25), Scan(30), Scan(38), Scan(44), Scan(50), Scan(45),
                      Scan(120), Scan(128), Scan(129), Scan(130), Scan(131)}},
        TerminalCase{"alt_characters_without_a_pc_alt_code_are_dropped",
                     {"\x1b;\x1b \x1b~\x1b[", "x"},
                     {Char('x')}},
        TerminalCase{"csi_and_ss3_cut_by_a_gap_are_alt_keys",
                     {"\x1b[", "1\x1bO", "2"},
                     {Char('1'), Scan(24), Char('2')}},
        TerminalCase{"unknown_strings_are_dropped",
                     {"\x1b[99~x\x1bOzy\x1b[[Zw"},
                     {Char('x'), Char('y'), Char('w')}},
        TerminalCase{"backspace_as_del_or_bs", {"\x7f\b"}, {Char('\b'), Char('\b')}},
        TerminalCase{"utf8_as_code_page_437",
                     {"\xc3\xa9\xe2\x96\x93\xe2\x82\xac!"},
                     {Key{0x82, 0}, Key{178, 0}, Char('!')}},
        TerminalCase{"ctrl_c_as_its_byte", {"\x03"}, {Char('\x03')}}),
    CaseName());

TEST(TerminalKeys, terminfo_strings_decode_also_in_forms_nobody_else_uses) {
  FakeTerminal terminal;
  terminal.Type("\x1bXq\x1b[Zk\x1bXr");
  SetKeyString(terminal, "kf1", "\x1bXq");
  SetKeyString(terminal, "knp", "\x1b[Zk");
  TerminalKeys keys(terminal);
  // A string that only begins like one of terminfo's is Alt and a character, then keys.
  EXPECT_EQ(AllKeys(keys), (std::vector<Key>{Scan(59), Scan(81), Scan(45), Char('r')}));
}

// The key strings of real terminfo entries, typed on a pseudo-terminal.
TEST(TerminalKeysOnPty, key_strings_of_the_terminal_type) {
  struct Case {
    const char* term;
    const char* typed;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"xterm-256color",
       "\x1bOP\x1b[A\x1bOH\x1b[6~\x7fq\x1b[Z\x1bx",
       {Scan(59), Scan(72), Scan(71), Scan(81), Char('\b'), Char('q'), Scan(15), Scan(45)}},
      {"linux", "\x1b\t\x1b[[A\x1b[3~\x1bx", {Scan(15), Scan(59), Scan(83), Scan(45)}},
      {"vt52",
       "\x1b"
       "A\x1bP\x1b?xq\x1bm",
       {Scan(72), Scan(59), Scan(67), Char('q'), Scan(50)}},
  };
  for (const Case& c : cases) {
    setenv("TERM", c.term, 1);
    PtyPair pty(80, 25);
    const auto terminal = Terminal::Open(pty.terminal_fd(), pty.terminal_fd(), CtrlC::kKeyByte);
    ASSERT_NE(terminal, nullptr);
    TerminalKeys keys(*terminal);
    pty.Type(c.typed);
    std::vector<Key> got;
    while (got.size() < c.keys.size()) {
      const std::optional<Key> key = keys.WaitKey();
      if (!key) break;
      got.push_back(*key);
    }
    EXPECT_EQ(got, c.keys) << c.term;
  }
}

// The terminal's window changes its size while a key is awaited: the screen is shown again at
// once, and the wait goes on for the key typed after it; none is lost or made up.
TEST(TerminalKeysOnPty, change_of_size_while_waiting_shows_the_screen_and_the_wait_goes_on) {
  setenv("TERM", "xterm-256color", 1);
  PtyPair pty(80, 25);
  const auto terminal = Terminal::Open(pty.terminal_fd(), pty.terminal_fd(), CtrlC::kKeyByte);
  ASSERT_NE(terminal, nullptr);
  int shown = 0;
  TerminalKeys keys(*terminal, [&] {
    if (++shown == 1) pty.Type("\x1bx");
  });
  const pthread_t reader = pthread_self();
  std::thread resizer([&] {
    std::this_thread::sleep_for(milliseconds(50));
    pthread_kill(reader, SIGWINCH);  // while it waits, most likely
  });
  const std::optional<Key> key = keys.WaitKey();
  resizer.join();
  EXPECT_EQ(key, Scan(45));
  EXPECT_EQ(shown, 1);
}

// velborcf takes Ctrl-C as a key, and also waits without reading one (the logo, the chime, the
// farewell): Ctrl-C typed during such a wait ends it at once, and every key typed stays for the
// key reads. Keys without a Ctrl-C among them end no wait. On the system clock, with bounds that a
// busy machine keeps.
TEST(TerminalKeysOnPty, ctrl_c_typed_ends_a_wait_at_once_and_every_key_typed_stays) {
  setenv("TERM", "xterm-256color", 1);
  PtyPair pty(80, 25);
  const auto terminal = Terminal::Open(pty.terminal_fd(), pty.terminal_fd(), CtrlC::kKeyByte);
  ASSERT_NE(terminal, nullptr);
  TerminalKeys keys(*terminal);
  SystemClock clock;
  CellGrid grid;
  BreakFlag flag;
  Console console(grid, clock, flag);
  Keyboard keyboard(console, keys, flag);

  std::thread typist([&] {
    std::this_thread::sleep_for(milliseconds(50));
    pty.Type("x[A");  // x and the up arrow, while the wait goes on
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(console.Wait(milliseconds(400)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(400));
  typist.join();
  EXPECT_FALSE(flag.raised());

  typist = std::thread([&] {
    std::this_thread::sleep_for(milliseconds(50));
    pty.Type("yz");
  });
  start = std::chrono::steady_clock::now();
  EXPECT_TRUE(console.Wait(std::chrono::seconds(20)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  typist.join();
  EXPECT_TRUE(flag.raised());

  flag.Clear();
  std::vector<std::uint8_t> read;
  try {
    for (;;) read.push_back(keyboard.ReadKey());
  } catch (const ProgramHalt& halt) {
    EXPECT_EQ(halt.exit_code, 255);
  }
  EXPECT_EQ(read, (std::vector<std::uint8_t>{'x', 0, 72, 'y'})) << "Ctrl-C read as a key";
}

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    for (int fd : fds_)
      if (fd >= 0) close(fd);
  }
  int read_fd() const { return fds_[0]; }
  void Write(std::string_view bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseWriting() {
    close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(StreamKeys, line_ends_delete_zero_prefix_and_utf8) {
  Pipe pipe;
  pipe.Write(std::string("ab\r\nc\n\rd\x7f") + std::string("\0;", 2) + "\xc3\xa9\xff");
  pipe.CloseWriting();
  StreamKeys keys(pipe.read_fd());
  EXPECT_EQ(AllKeys(keys),
            (std::vector<Key>{Char('a'), Char('b'), Char('\r'), Char('c'), Char('\r'), Char('\r'),
                              Char('d'), Char('\b'), Scan(59), Key{0x82, 0}, Key{0xff, 0}}));
}

TEST(StreamKeys, a_break_signal_ends_the_wait_even_when_it_came_first) {
  static BreakFlag flag;  // signals reach it for the rest of the process
  flag.CatchSignals();
  Pipe pipe;  // open, nothing typed: a wait would last for ever
  StreamKeys keys(pipe.read_fd());
  raise(SIGTERM);
  EXPECT_EQ(keys.WaitKey(), std::nullopt);
  EXPECT_TRUE(flag.raised());
  flag.Clear();
  pipe.Write("k");
  EXPECT_EQ(keys.WaitKey(), Char('k'));
}

// A signal that comes while the program winds down, after the flag that caught it is gone, must
// not write into the flag's old place (the stack of the exit handlers by then).
TEST(BreakFlagSignals, signal_after_the_flag_is_gone_writes_nothing_where_it_was) {
  alignas(BreakFlag) std::array<unsigned char, sizeof(BreakFlag)> place{};
  auto* flag = new (place.data()) BreakFlag;
  flag->CatchSignals();
  flag->~BreakFlag();
  place.fill(0x5A);
  raise(SIGTERM);  // still caught, so the process lives on
  for (unsigned char byte : place) EXPECT_EQ(byte, 0x5A);
}

struct KeyboardOnConsole : ConsoleOnGrid {
  int ReadUntilHalt(std::vector<std::uint8_t>& read) {
    try {
      for (;;) read.push_back(keyboard.ReadKey());
    } catch (const ProgramHalt& halt) {
      return halt.exit_code;
    }
  }
  ScriptedKeys keys;
  Keyboard keyboard{console, keys, break_flag};
};

TEST(Keyboard, key_without_character_gives_zero_then_its_scan_code) {
  KeyboardOnConsole k;
  k.keys = ScriptedKeys({std::string("a\0;\0Hb", 6)}, {});
  std::vector<std::uint8_t> read;
  EXPECT_EQ(k.ReadUntilHalt(read), 255);  // the keys ended
  EXPECT_EQ(read, (std::vector<std::uint8_t>{'a', 0, 59, 0, 72, 'b'}));
  EXPECT_EQ(k.Text(1, 1, 3), "^C ");
}

TEST(Keyboard, ctrl_c_is_ctrl_break_and_the_screen_is_shown_before_each_wait) {
  KeyboardOnConsole k;
  int presents_at_wait = -1;
  k.keys =
      ScriptedKeys({"x", "\x03y"}, [&](std::size_t) { presents_at_wait = k.presenter.presents; });
  k.console.Write("shown");
  std::vector<std::uint8_t> read;
  EXPECT_EQ(k.ReadUntilHalt(read), 255);
  EXPECT_EQ(read, (std::vector<std::uint8_t>{'x'}));
  EXPECT_EQ(presents_at_wait, 2);  // one before each key read
  EXPECT_EQ(k.Text(1, 1, 8), "shown^C ");
  EXPECT_EQ(k.console.CursorRow(), 2);
}

TEST(Keyboard, a_raised_break_stops_the_key_read_before_it_waits) {
  KeyboardOnConsole k;
  bool waited = false;
  k.keys = ScriptedKeys({""}, [&](std::size_t) { waited = true; });
  k.break_flag.Raise();
  std::vector<std::uint8_t> read;
  EXPECT_EQ(k.ReadUntilHalt(read), 255);
  EXPECT_FALSE(waited);
}

}  // namespace
}  // namespace velbor::test

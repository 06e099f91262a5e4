/*
 * Tests Terminal on a pseudo-terminal inside the test process, and TerminalCaps against terminfo
 * entries. The fixture sets TERM and holds the pair; a test opens a Terminal on one side, types
 * and collects on the other, and reads the modes in between. Signals are sent to the test process
 * itself, and what ReadByte returns then depends on whether the wait is timed or for ever. The
 * tests of terminal types need no pty.
 */
#include "screen/terminal.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pty_pair.hpp"
#include "screen/break_flag.hpp"
#include "support/case_name.hpp"

namespace velbor::test {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kPatience{20'000};  // how long a test waits for bytes already typed

struct TerminalOnPty : ::testing::Test {
  // TERM belongs to the whole process and some tests here change it, so it is set again before
  // each test of the fixture.
  void SetUp() override { setenv("TERM", "xterm-256color", 1); }
  termios Modes() const {
    termios modes{};
    tcgetattr(pty.terminal_fd(), &modes);
    return modes;
  }
  std::unique_ptr<Terminal> Open(CtrlC ctrl_c) {
    return Terminal::Open(pty.terminal_fd(), pty.terminal_fd(), ctrl_c);
  }
  // Stops at the first result other than a byte, so a timeout or a signal gives a short string and
  // a failed comparison instead of a hang.
  std::string ReadAll(Terminal& terminal, std::size_t count) {
    std::string bytes;
    std::uint8_t byte = 0;
    while (bytes.size() < count && terminal.ReadByte(byte, kPatience) == ReadResult::kByte)
      bytes += static_cast<char>(byte);
    return bytes;
  }

  // Outlives the Terminal a test opens as a local, so the modes can still be restored on an open
  // descriptor.
  PtyPair pty{80, 25};
};

TEST_F(TerminalOnPty, key_mode_turns_off_echo_lines_ctrl_c_and_flow_control_and_restores) {
  const termios before = Modes();
  // If echo were off to begin with, finding it off later would prove nothing.
  ASSERT_NE(before.c_lflag & ECHO, 0u);
  {
    const auto terminal = Open(CtrlC::kKeyByte);
    ASSERT_NE(terminal, nullptr);
    const termios during = Modes();
    EXPECT_EQ(during.c_lflag & (ECHO | ICANON | IEXTEN), 0u);
    // The terminal's signals stay on for Ctrl-Z alone, and throw away no key typed ahead.
    EXPECT_EQ(during.c_lflag & (ISIG | NOFLSH), static_cast<tcflag_t>(ISIG | NOFLSH));
    EXPECT_EQ(during.c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(during.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_EQ(during.c_cc[VSUSP], before.c_cc[VSUSP]);
    EXPECT_EQ(during.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_EQ(during.c_cc[VMIN], 1);
  }
  // The inner block has ended, so the Terminal's destructor has run and must have put back what it
  // changed.
  const termios after = Modes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_EQ(after.c_cc[VINTR], before.c_cc[VINTR]);
  EXPECT_EQ(after.c_cc[VQUIT], before.c_cc[VQUIT]);
}

TEST_F(TerminalOnPty, signal_mode_keeps_ctrl_c_as_sigint) {
  const auto terminal = Open(CtrlC::kSignal);
  const termios during = Modes();
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u);
  EXPECT_NE(during.c_lflag & ISIG, 0u);
  // Restores the modes while the object still lives, without waiting for its destructor.
  terminal->RestoreModes();
  EXPECT_NE(Modes().c_lflag & ICANON, 0u);
}

// The keys come in while the terminal is still in line mode with no Enter typed; changing the
// modes must neither discard them nor leave them waiting for a line's end.
TEST_F(TerminalOnPty, keys_typed_before_opening_are_kept) {
  pty.Type("xy");
  const auto terminal = Open(CtrlC::kKeyByte);
  EXPECT_EQ(ReadAll(*terminal, 2), "xy");
}

TEST_F(TerminalOnPty, enter_and_ctrl_c_arrive_as_their_bytes) {
  const auto terminal = Open(CtrlC::kKeyByte);
  // 0x13 is Ctrl-S, which flow control would swallow, and the carriage return would arrive as a
  // line feed if ICRNL were on.
  pty.Type("\r\x03\x1c\x13");  // Ctrl-\ too: it sends no SIGQUIT
  EXPECT_EQ(ReadAll(*terminal, 4), "\r\x03\x1c\x13");
}

TEST_F(TerminalOnPty, device_attributes_answer_is_taken_out_from_among_keys) {
  const auto terminal = Open(CtrlC::kKeyByte);
  // The answer is typed before it is asked for, so it already lies between keys when the query
  // goes out. The look-alike shares ESC [ ? with it but ends in x, not c.
  pty.Type("k1\x1b[?1x\x1b[?62;4;22ck2");  // a key sequence that only looks like the start
  EXPECT_EQ(terminal->PrimaryDeviceAttributes(kPatience), (std::vector<int>{62, 4, 22}));
  EXPECT_EQ(pty.Collect(), "\x1b[c");
  // Nine bytes are left: two for k1, five for the look-alike sequence and two for k2, in the order
  // typed.
  EXPECT_EQ(ReadAll(*terminal, 9), "k1\x1b[?1xk2");
}

TEST_F(TerminalOnPty, no_device_attributes_answer_keeps_every_byte) {
  const auto terminal = Open(CtrlC::kKeyByte);
  pty.Type("zz\x1b[?6");  // keys and an answer that never finishes
  // The unfinished answer has no closing c, so the call gives up after 50 ms and hands all six
  // bytes back to ReadByte.
  EXPECT_TRUE(terminal->PrimaryDeviceAttributes(milliseconds(50)).empty());
  EXPECT_EQ(ReadAll(*terminal, 6), "zz\x1b[?6");
}

TEST_F(TerminalOnPty, read_byte_times_out) {
  const auto terminal = Open(CtrlC::kKeyByte);
  std::uint8_t byte = 0;
  EXPECT_EQ(terminal->ReadByte(byte, milliseconds(0)), ReadResult::kNothing);
}

// SIGALRM would end the process by default; a handler that does nothing leaves only the
// interruption of the wait.
extern "C" void IgnoreAlarm(int) {}

TEST_F(TerminalOnPty, read_byte_waiting_for_ever_returns_on_a_signal) {
  const auto terminal = Open(CtrlC::kKeyByte);
  struct sigaction action {};
  action.sa_handler = IgnoreAlarm;
  sigaction(SIGALRM, &action, nullptr);
  itimerval timer{};
  // One alarm after 50,000 microseconds, that is 50 ms; the interval stays zero, so it does not
  // repeat.
  timer.it_value.tv_usec = 50'000;
  setitimer(ITIMER_REAL, &timer, nullptr);
  std::uint8_t byte = 0;
  EXPECT_EQ(terminal->ReadByte(byte, milliseconds(-1)), ReadResult::kNothing);
}

// The signal comes before the read starts waiting: the read must not wait for a key all the same.
TEST_F(TerminalOnPty, read_byte_sees_a_break_signal_that_came_before_it) {
  static BreakFlag flag;  // signals reach it for the rest of the process
  flag.CatchSignals();
  const auto terminal = Open(CtrlC::kKeyByte);
  raise(SIGTERM);
  std::uint8_t byte = 0;
  EXPECT_EQ(terminal->ReadByte(byte, milliseconds(-1)), ReadResult::kNothing);
  EXPECT_TRUE(flag.raised());
  // Once the break has been taken and cleared, the same Terminal goes on delivering keys.
  flag.Clear();
  pty.Type("k");
  EXPECT_EQ(ReadAll(*terminal, 1), "k");
}

// SIGWINCH as the kernel sends it when the terminal's window changes its size (the pty here is
// not the test's controlling terminal, so the test sends it itself).
TEST_F(TerminalOnPty, wait_for_ever_ends_once_for_a_change_of_size_and_loses_no_byte) {
  const auto terminal = Open(CtrlC::kKeyByte);
  const unsigned long before = terminal->redraw_count();
  raise(SIGWINCH);
  raise(SIGWINCH);
  // Each signal is counted, yet the two together end only one wait: the first ReadByte reports the
  // redraw and the second already gets the key.
  EXPECT_EQ(terminal->redraw_count(), before + 2);
  std::uint8_t byte = 0;
  EXPECT_EQ(terminal->ReadByte(byte, milliseconds(-1)), ReadResult::kRedraw);
  pty.Type("k");
  EXPECT_EQ(terminal->ReadByte(byte, milliseconds(-1)), ReadResult::kByte);
  EXPECT_EQ(byte, 'k');
}

// One change is pending before the wait and another comes about 50 ms into it. Neither may end a
// timed wait, which has to last until the key typed at about 100 ms.
TEST_F(TerminalOnPty, timed_wait_keeps_its_time_through_a_change_of_size) {
  const auto terminal = Open(CtrlC::kKeyByte);
  raise(SIGWINCH);  // before the wait
  // Taken here because inside the lambda pthread_self would name the resizer.
  const pthread_t reader = pthread_self();
  std::thread resizer([&] {
    std::this_thread::sleep_for(milliseconds(50));
    // Aimed at the reading thread: a signal to the process as a whole could be handled on another
    // thread and leave this poll undisturbed.
    pthread_kill(reader, SIGWINCH);  // while it waits, most likely: poll returns early
    std::this_thread::sleep_for(milliseconds(50));
    pty.Type("k");
  });
  std::uint8_t byte = 0;
  const ReadResult result = terminal->ReadByte(byte, kPatience);
  resizer.join();
  EXPECT_EQ(result, ReadResult::kByte);
  EXPECT_EQ(byte, 'k');
  EXPECT_EQ(terminal->ReadByte(byte, milliseconds(-1)), ReadResult::kRedraw)
      << "the change waits for the next wait for ever";
}

// No SIGWINCH is raised here, so the new size can only come from asking the terminal at each call.
TEST_F(TerminalOnPty, size_is_the_terminals_of_the_moment) {
  const auto terminal = Open(CtrlC::kKeyByte);
  EXPECT_EQ(terminal->columns(), 80);
  EXPECT_EQ(terminal->rows(), 25);
  pty.Resize(100, 30);
  EXPECT_EQ(terminal->columns(), 100);
  EXPECT_EQ(terminal->rows(), 30);
}

TEST_F(TerminalOnPty, output_waits_for_flush) {
  const auto terminal = Open(CtrlC::kKeyByte);
  terminal->Write("abc");
  // Collect's own mark goes straight to the descriptor and past the Terminal's buffer, so an empty
  // result shows that Write has sent nothing yet.
  EXPECT_EQ(pty.Collect(), "");
  terminal->Flush();
  EXPECT_EQ(pty.Collect(), "abc");
}

// A pipe is no terminal, so Open must give null and leave both descriptors for the test to close.
TEST(Terminal, opens_only_on_a_terminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(Terminal::Open(fds[0], fds[1], CtrlC::kSignal), nullptr);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(TerminalOnPty, capabilities_are_those_of_the_type_in_term) {
  // Replaces the fixture's value before Open, which is when the Terminal takes its capabilities
  // from TERM.
  setenv("TERM", "linux", 1);
  const auto terminal = Open(CtrlC::kSignal);
  ASSERT_NE(terminal, nullptr);
  EXPECT_EQ(terminal->caps().type, "linux");
  EXPECT_EQ(terminal->caps().Colours(14, 1, true),
            TerminalCaps::ForType("linux").Colours(14, 1, true));
}

// One terminal type with what its capabilities must be; the strings are compared byte for byte.
struct TypeCase {
  const char* name;
  std::optional<std::string> term;  // nullopt: TERM unset
  bool address;
  bool colours;
  bool last_cell_scrolls;
  // MoveCursor counts from 0 and the terminal from 1, so (4, 9) becomes row 5, column 10.
  std::string move_4_9;              // MoveCursor(4, 9)
  // PC colour numbers have red and blue swapped against the terminal's: blue 1 becomes background
  // 44, and yellow 14, which is 8 + 6, becomes bright foreground 93.
  std::string yellow_on_blue_blink;  // Colours(14, 1, true)
  std::string black_on_light_red;    // Colours(0, 12, false): the block rendition's lower half
  std::string shortcoming;
};

class TerminalType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TerminalType, capabilities_come_from_terminfo) {
  const TypeCase& c = GetParam();
  const TerminalCaps caps = TerminalCaps::ForType(c.term);
  EXPECT_EQ(caps.type, c.term);
  EXPECT_EQ(caps.can_address_cursor(), c.address);
  EXPECT_EQ(caps.has_colours(), c.colours);
  EXPECT_EQ(caps.last_cell_scrolls(), c.last_cell_scrolls);
  EXPECT_EQ(caps.MoveCursor(4, 9), c.move_4_9);
  EXPECT_EQ(caps.Colours(14, 1, true), c.yellow_on_blue_blink);
  EXPECT_EQ(caps.Colours(0, 12, false), c.black_on_light_red);
  // Holds for every case, even with no terminfo entry: there is always something to ring with.
  EXPECT_FALSE(caps.Bell().empty());
  EXPECT_EQ(caps.Shortcoming(), c.shortcoming);
}

// The dumb type lacks colours as well, but its shortcoming names only the cursor, so the missing
// cursor addressing takes precedence. A usable type has an empty shortcoming.
INSTANTIATE_TEST_SUITE_P(
    Types, TerminalType,
    ::testing::Values(
        TypeCase{"xterm_256color", "xterm-256color", true, true, false, "\x1b[5;10H",
                 "\x1b(B\x1b[m\x1b[5m\x1b[93m\x1b[44m", "\x1b(B\x1b[m\x1b[30m\x1b[101m", ""},
        TypeCase{"tmux_256color", "tmux-256color", true, true, false, "\x1b[5;10H",
                 "\x1b[m\x0f\x1b[5m\x1b[93m\x1b[44m", "\x1b[m\x0f\x1b[30m\x1b[101m", ""},
        // Eight colours: the bright foreground is bold, the bright background the dark one.
        TypeCase{"linux", "linux", true, true, false, "\x1b[5;10H",
                 "\x1b[m\x0f\x1b[5m\x1b[1m\x1b[33m\x1b[44m", "\x1b[m\x0f\x1b[30m\x1b[41m", ""},
        // The padding in its strings is not sent.
        TypeCase{"vt100", "vt100", true, false, false, "\x1b[5;10H", "\x1b[m\x0f\x1b[5m",
                 "\x1b[m\x0f", "TERM=vt100 has no colours"},
        TypeCase{"dumb", "dumb", false, false, true, "", "", "",
                 "TERM=dumb cannot address the cursor"},
        TypeCase{"unknown", "no-such-terminal-type", false, false, false, "", "", "",
                 "TERM=no-such-terminal-type has no terminfo entry"},
        TypeCase{"unset", std::nullopt, false, false, false, "", "", "",
                 "TERM is not set, so there is no terminfo entry to draw with"}),
    CaseName());

// Keys are looked up by their terminfo names. A name that is unknown, or that the type does not
// have, gives an empty string, so a caller must not match input against it unchecked.
TEST(TerminalType, key_strings_come_from_terminfo) {
  const TerminalCaps xterm = TerminalCaps::ForType("xterm-256color");
  EXPECT_EQ(xterm.KeyString("kf1"), "\x1bOP");
  EXPECT_EQ(xterm.KeyString("kcuu1"), "\x1bOA");
  EXPECT_EQ(xterm.KeyString("no-such-key"), "");
  EXPECT_EQ(TerminalCaps::ForType("linux").KeyString("kf1"), "\x1b[[A");
  EXPECT_EQ(TerminalCaps::ForType("dumb").KeyString("kf1"), "");
}

// An empty TERM counts as unset, giving nullopt and not a type with an empty name; the second half
// shows that the variable is read afresh on each call.
TEST(TerminalType, empty_term_is_no_type) {
  setenv("TERM", "", 1);
  EXPECT_EQ(TerminalCaps::FromEnvironment().type, std::nullopt);
  setenv("TERM", "vt100", 1);
  EXPECT_EQ(TerminalCaps::FromEnvironment().type, "vt100");
}

}  // namespace
}  // namespace velbor::test

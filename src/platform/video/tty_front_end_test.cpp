/*
 * Runs the front end on a pseudo-terminal and checks two things: the line settings it leaves there
 * and the bytes it writes. Cases that end, crash or stop the process run in a child, whose
 * findings come back through its exit status and the recorded output. Some cases replay that
 * output through the terminal model to see which modes a person would be left with. Session state
 * is process-wide, so a front end must be destroyed before another can start in the same process.
 * The pty is declared first and so outlives the front end, whose destructor still writes to it.
 */
#include "platform/video/tty_front_end.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/video/pty_for_tests.h"
#include "platform/video/terminal_model_for_tests.h"

namespace platform {
namespace {

using testing::ChildOptions;
using testing::ends_with;
using testing::Pty;
using testing::run_child;
using testing::same_settings;
using testing::TerminalModel;

using testing::kLeaveEnd;
using testing::screen_with;
constexpr TerminalCaps kCaps = testing::kPtyCaps;

TEST(TtyFrontEnd, RawWhileAliveAndRestoredExactlyAfter) {
  Pty pty;
  {
    TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
    ASSERT_TRUE(front_end.ok());
    const termios raw = pty.now();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u) << "no echo, no lines, Ctrl-C is a key";
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(front_end.erase_char(), pty.before.c_cc[VERASE]);
    front_end.present(screen_with('Q'));
    front_end.bell();
    const std::string shown = pty.output();
    // The session enters in its constructor, before the front end writes its probes, so this
    // sequence must be at position 0.
    EXPECT_EQ(shown.rfind("\x1b[?1049h", 0), 0u) << "alternate screen first";
    EXPECT_NE(shown.find("\x1b[?u\x1b[c"), std::string::npos) << "keyboard protocol probe";
    EXPECT_NE(shown.find('Q'), std::string::npos);
    EXPECT_TRUE(ends_with(shown, "\a"));
    // The second session finds the process-wide state owned and returns early; as it never became
    // ok, its destructor leaves the first one's terminal alone.
    TtyFrontEnd second(pty.slave, pty.slave, kCaps);
    EXPECT_FALSE(second.ok()) << "one session at a time";
  }
  EXPECT_TRUE(same_settings(pty.now(), pty.before));
  EXPECT_TRUE(ends_with(pty.output(), kLeaveEnd));
}

// xterm sends Alt+letter as the letter with its eighth bit set unless "meta
// sends escape" is on: the front end switches it on for the run and puts the
// person's own setting back at the end, as it does with the other modes.
TEST(TtyFrontEnd, StartAndLeaveSequencesSetTheModesAndPutThePersonsBack) {
  // Both values are needed: a leave that just switched the mode off would pass with false, and one
  // that left it on would pass with true.
  for (const bool own_meta : {false, true}) {
    Pty pty;
    TerminalModel xterm;
    xterm.set_meta_sends_escape(own_meta);
    xterm.set_cursor_style(3);
    // No style is ever reported to the session, so leaving writes "ESC [ 0 SP q" and the 3 set
    // above ends as 0.
    xterm.set_answers_status_requests(false);
    {
      TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
      front_end.present(screen_with('Q'));
      // Fed while the front end is alive, because its destructor undoes these modes; the same
      // model then takes the rest after the block.
      xterm.feed(pty.output_since_last());
      EXPECT_TRUE(xterm.meta_sends_escape()) << own_meta;
      EXPECT_TRUE(xterm.alternate_screen()) << own_meta;
      EXPECT_FALSE(xterm.autowrap()) << own_meta;
    }
    xterm.feed(pty.output_since_last());
    EXPECT_EQ(xterm.error(), "") << own_meta;
    EXPECT_EQ(xterm.meta_sends_escape(), own_meta) << "the person's own setting again";
    EXPECT_FALSE(xterm.alternate_screen()) << own_meta;
    EXPECT_TRUE(xterm.autowrap()) << own_meta;
    EXPECT_TRUE(xterm.cursor_visible()) << own_meta;
    EXPECT_EQ(xterm.cursor_style(), 0) << "without an answer about the cursor: the terminal's default";
  }
}

TEST(TtyFrontEnd, SmallTerminalAsksToEnlargeThenRedraws) {
  // One row short of 25: the constructor writes the notice, and present() only stores the screen
  // for later.
  Pty pty(24, 100);
  TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
  front_end.present(screen_with('Q'));
  std::string shown = pty.output();
  EXPECT_NE(shown.find("Please enlarge the terminal to at least 80 x 25"), std::string::npos);
  EXPECT_EQ(shown.find('Q'), std::string::npos) << "the screen waits for room";

  pty.resize(30, 100);
  // raise() returns after the handler has run, so the resize is already in the pipe when
  // service_signals() reads it.
  raise(SIGWINCH);
  front_end.service_signals();
  shown = pty.output();
  // The search starts at the notice, so a clear written before it does not count.
  EXPECT_NE(shown.find("\x1b[2J", shown.find("80 x 25")), std::string::npos) << "cleared for a full redraw";
  EXPECT_NE(shown.find('Q'), std::string::npos) << "the last screen comes back";
}

TEST(TtyFrontEnd, TerminateSignalRestoresAndExitsWithItsNumber) {
  for (int sig : {SIGTERM, SIGHUP}) {
    Pty pty;
    const int status = run_child(pty, [&] {
      TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
      front_end.present(screen_with('Q'));
      // The handler only notes this first signal; service_signals() then leaves and exits, with
      // 128 + 15 = 143 for SIGTERM.
      raise(sig);
      front_end.service_signals();
      // _exit skips the exit hook, so arriving here would show up as status 99 with the terminal
      // not given back.
      _exit(99);  // not reached
    });
    ASSERT_TRUE(WIFEXITED(status)) << sig;
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_TRUE(same_settings(pty.now(), pty.before)) << sig;
    EXPECT_TRUE(ends_with(pty.written, kLeaveEnd)) << sig;
  }
}

TEST(TtyFrontEnd, ExitWithoutDestructionRestores) {
  Pty pty;
  const int status = run_child(pty, [&] {
    // Never deleted, so only the hook registered with atexit can give the terminal back.
    auto* leaked = new TtyFrontEnd(pty.slave, pty.slave, kCaps);
    leaked->present(screen_with('Q'));
    std::exit(3);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(same_settings(pty.now(), pty.before));
  EXPECT_TRUE(ends_with(pty.written, kLeaveEnd));
}

#ifndef QV_SANITIZE
TEST(TtyFrontEnd, CrashRestoresAndDiesOfTheSignal) {
  Pty pty;
  const int status = run_child(pty, [&] {
    TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
    front_end.present(screen_with('Q'));
    // The handler restores the terminal, sets the default action and raises again; the signal is
    // blocked until the handler returns, and then kills the child.
    raise(SIGFPE);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGFPE);
  EXPECT_TRUE(same_settings(pty.now(), pty.before));
  EXPECT_TRUE(ends_with(pty.written, kLeaveEnd));
}
#endif

TEST(TtyFrontEnd, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  Pty pty;
  std::string at_stop;
  termios settings_at_stop{};
  const int status = run_child(
      pty,
      [&] {
        TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
        front_end.present(screen_with('Q'));
        raise(SIGTSTP);
        front_end.service_signals();
        const bool raw_again = (pty.now().c_lflag & ICANON) == 0;
        // Skips the destructor and the exit hook, so the output ends with the program's modes
        // still on, as the model checks below expect.
        _exit(raw_again ? 0 : 1);
      },
      {.continue_when_stopped = true, .output_at_stop = &at_stop, .settings_at_stop = &settings_at_stop});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "raw mode again after continuing";
  EXPECT_TRUE(same_settings(settings_at_stop, pty.before)) << "normal settings while stopped";
  EXPECT_TRUE(ends_with(at_stop, kLeaveEnd));
  const std::string after = pty.written.substr(at_stop.size());
  EXPECT_EQ(after.rfind("\x1b[?1049h", 0), 0u) << "alternate screen again";
  EXPECT_NE(after.find('Q'), std::string::npos) << "full redraw";
  TerminalModel xterm;
  // The model rejects a sequence cut in two; the split is sound because the output at the stop
  // ends with a whole leave sequence.
  xterm.feed(at_stop);
  EXPECT_FALSE(xterm.meta_sends_escape()) << "the person's setting while stopped";
  EXPECT_FALSE(xterm.alternate_screen());
  xterm.feed(after);
  EXPECT_TRUE(xterm.meta_sends_escape()) << "set again on continue";
  EXPECT_EQ(xterm.error(), "");
}

// In an orphaned process group (a session started by setsid, a service) the
// kernel discards the stop of Ctrl+Z or SIGTSTP and no continue follows: the
// program must not be left running on a terminal in line mode with the
// normal screen.
TEST(TtyFrontEnd, StopDiscardedByTheKernelTakesTheTerminalBackAtOnce) {
  Pty pty;
  const int status = run_child(pty, [&] {
    // setsid() fails in a process group leader, which a newly forked process never is.
    const pid_t orphan = fork();
    if (orphan == 0) {
      setsid();  // its process group is now orphaned
      bool raw_at_once = false;
      {
        TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
        front_end.present(screen_with('Q'));
        raise(SIGTSTP);
        // Read before service_signals(), which would set raw mode itself and hide a handler that
        // had not done so.
        raw_at_once = (pty.now().c_lflag & (ICANON | ECHO)) == 0;
        front_end.service_signals();
      }
      _exit(raw_at_once ? 0 : 1);
    }
    int orphan_status = 0;
    waitpid(orphan, &orphan_status, 0);
    // Passes the verdict on: 0 raw at once, 1 not raw, 2 killed by a signal.
    _exit(WIFEXITED(orphan_status) ? WEXITSTATUS(orphan_status) : 2);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "raw mode again as soon as the stop was discarded";
  // The first leave is the one made for the stop; the destructor writes another at the end.
  const std::size_t left = pty.written.find(kLeaveEnd);
  ASSERT_NE(left, std::string::npos);
  const std::string after = pty.written.substr(left + kLeaveEnd.size());
  EXPECT_EQ(after.rfind("\x1b[?1049h", 0), 0u) << "alternate screen again at once";
  EXPECT_NE(after.find('Q'), std::string::npos) << "full redraw";
  EXPECT_TRUE(same_settings(pty.now(), pty.before)) << "given back at the end";
  TerminalModel xterm;
  xterm.feed(pty.written);
  EXPECT_EQ(xterm.error(), "");
  // The handler enters again with a fresh save, then service_signals() repeats the modes without
  // one. A second save would store the program's "on", and the final restore would keep it.
  EXPECT_FALSE(xterm.meta_sends_escape()) << "the person's setting at the end, not the program's";
  EXPECT_FALSE(xterm.alternate_screen());
}

// SIGSTOP cannot be caught, so the terminal stays raw while stopped; the
// shell then puts back its own settings, and the continue must undo that.
TEST(TtyFrontEnd, ContinueAfterAnUncaughtStopTakesTheTerminalAgain) {
  Pty pty;
  const int status = run_child(
      pty,
      [&] {
        bool raw_again = false;
        {
          TtyFrontEnd front_end(pty.slave, pty.slave, kCaps);
          front_end.present(screen_with('Q'));
          // No handler runs, so the session still counts as entered; resume() must set raw mode
          // and the modes again all the same.
          raise(SIGSTOP);
          front_end.service_signals();
          raw_again = (pty.now().c_lflag & (ICANON | ECHO)) == 0;
        }
        _exit(raw_again ? 0 : 1);
      },
      {.continue_when_stopped = true, .shell_resets_terminal_at_stop = true});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "raw mode again after continuing";
  EXPECT_TRUE(same_settings(pty.now(), pty.before)) << "given back at the end";
  TerminalModel xterm;
  xterm.feed(pty.written);
  EXPECT_EQ(xterm.error(), "");
  EXPECT_FALSE(xterm.meta_sends_escape()) << "the person's setting at the end, not the program's";
  EXPECT_FALSE(xterm.alternate_screen());
}

}  // namespace
}  // namespace platform

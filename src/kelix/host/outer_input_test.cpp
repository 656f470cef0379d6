/*
 * Drives OuterInput with raw terminal bytes and made-up times, and checks what reaches a recording
 * sink. The Chord tests build it without the kitty protocol and open the panel with two Ctrl+]
 * bytes. The HotKey tests build it with the protocol and open the panel through modifier key
 * events. Time moves only through the now_ms arguments, so the waits need no real delay.
 */
#include "kelix/host/outer_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelix::host {
namespace {

struct Recorder final : InputSink {
  std::string shell;
  int opened = 0;
  std::vector<uint16_t> keys;
  void to_shell(std::string_view b) override { shell.append(b); }
  void open_panel() override { ++opened; }
  // Plays a panel that closes on Esc (27): the false makes OuterInput send what follows to the
  // shell.
  bool panel_key(uint16_t code) override {
    keys.push_back(code);
    return code != 27;
  }
};

// BIOS shift flag bits: Alt is 8 and left Shift 2, together 0x0A; below, Ctrl is 4 and right Shift
// 1, together 0x05.
constexpr uint16_t kAltLeftShift = 0x000A;
constexpr uint16_t kCtrlRightShift = 0x0005;

// The protocol sends the modifiers plus one: press('c', 4) gives "ESC [ 99;5u", which is Ctrl+C.
// Without an event field it counts as a press.
std::string press(int code, int mods = 0) {
  return "\x1b[" + std::to_string(code) + ";" + std::to_string(mods + 1) + "u";
}
std::string release(int code, int mods = 0) {
  return "\x1b[" + std::to_string(code) + ";" + std::to_string(mods + 1) + ":3u";
}

TEST(Chord, PlainBytesPassUnchanged) {
  OuterInput in(false, 0x7F);
  Recorder r;
  const std::string bytes = "ls -l\r\x1b[A\x03\x1b[200~x\x1b[201~";
  in.feed(bytes, 0, kAltLeftShift, {}, r);
  EXPECT_EQ(r.shell, bytes);
  EXPECT_EQ(r.opened, 0);
}

TEST(Chord, TwiceOpensThePanelAndItTakesTheKeys) {
  OuterInput in(false, 0x7F);
  Recorder r;
  in.feed("a\x1d", 0, kAltLeftShift, {}, r);
  // The chord is split over two feeds, so the first 1D has to be held between them. The bytes
  // after the second one already belong to the panel.
  in.feed("\x1d\x1bOQ", 10, kAltLeftShift, {}, r);
  EXPECT_EQ(r.opened, 1);
  EXPECT_EQ(r.shell, "a");
  ASSERT_EQ(r.keys.size(), 1u);
  EXPECT_EQ(r.keys[0], 0x3C00);  // F2
  in.feed("\x1b", 20, kAltLeftShift, {}, r);
  in.tick(20 + 100, r);  // a lone Esc closes it
  EXPECT_FALSE(in.panel_open());
  in.feed("b", 200, kAltLeftShift, {}, r);
  EXPECT_EQ(r.shell, "ab");
}

TEST(Chord, OnceReachesTheShell) {
  OuterInput in(false, 0x7F);
  Recorder r;
  in.feed("\x1dx", 0, kAltLeftShift, {}, r);
  EXPECT_EQ(r.shell, "\x1dx");
  in.feed("\x1d", 0, kAltLeftShift, {}, r);
  // Held at time 0, the byte is due at 500, and a tick at exactly that time must release it.
  EXPECT_EQ(in.deadline_ms(), kChordWaitMs);
  in.tick(kChordWaitMs, r);
  EXPECT_EQ(r.shell, "\x1dx\x1d");
  EXPECT_EQ(r.opened, 0);
}

struct HotKeyCase {
  const char* name;
  uint16_t mask;
  std::vector<int> held;  // modifier keys pressed in this order
  bool opens;
};
void PrintTo(const HotKeyCase& c, std::ostream* os) { *os << c.name; }

class HotKeyCases : public testing::TestWithParam<HotKeyCase> {};

TEST_P(HotKeyCases, OpenThePanelWhenTheMaskedFlagsEqualTheMask) {
  OuterInput in(true, 0x7F);
  Recorder r;
  // These presses report no modifiers, so the hot key has to be recognised from the key codes
  // themselves.
  for (int code : GetParam().held) in.feed(press(code), 0, GetParam().mask, {}, r);
  EXPECT_EQ(r.opened, GetParam().opens ? 1 : 0);
  EXPECT_EQ(r.shell, "");  // modifier keys alone send nothing to a plain shell
}

using namespace modifier_keys;
// The flags are masked before they are compared. Ctrl, Alt and left Shift make 0x0E, which masked
// with 0x0A is 0x0A and opens; Alt and right Shift make 0x09, which leaves 0x08 and does not.
INSTANTIATE_TEST_SUITE_P(
    Kitty, HotKeyCases,
    testing::Values(HotKeyCase{"AltLeftShift", kAltLeftShift, {kLeftAlt, kLeftShift}, true},
                    HotKeyCase{"RightAltCountsAsAlt", kAltLeftShift, {kRightAlt, kLeftShift}, true},
                    HotKeyCase{"AltRightShiftIsNot", kAltLeftShift, {kLeftAlt, kRightShift}, false},
                    HotKeyCase{"ExtraCtrlDoesNotMatter", kAltLeftShift, {kLeftCtrl, kLeftAlt, kLeftShift}, true},
                    HotKeyCase{"AltAloneIsNot", kAltLeftShift, {kLeftAlt}, false},
                    HotKeyCase{"MaskZeroFallsBackToAltLeftShift", 0, {kLeftAlt, kLeftShift}, true},
                    HotKeyCase{"MaskZeroIsNotAlwaysDown", 0, {kLeftCtrl}, false},
                    HotKeyCase{"CtrlRightShift", kCtrlRightShift, {kRightCtrl, kRightShift}, true},
                    HotKeyCase{"CtrlRightShiftMaskRefusesAltLeftShift", kCtrlRightShift, {kLeftAlt, kLeftShift},
                               false}),
    [](const testing::TestParamInfo<HotKeyCase>& i) { return std::string(i.param.name); });

TEST(HotKey, OpensOnceWhileHeldAndAgainAfterRelease) {
  OuterInput in(true, 0x7F);
  Recorder r;
  in.feed(press(kLeftAlt) + press(kLeftShift, 2), 0, kAltLeftShift, {}, r);
  ASSERT_EQ(r.opened, 1);
  in.feed(press(27, 3), 0, kAltLeftShift, {}, r);  // Esc, the hot key still held, closes the panel
  EXPECT_FALSE(in.panel_open());
  // Modifier parameter 4 is Shift plus Alt, and event 2 is a repeat: the hot key never went up, so
  // this is no new press.
  in.feed("\x1b[57441;4:2u", 0, kAltLeftShift, {}, r);  // a repeat while still held
  EXPECT_EQ(r.opened, 1);
  // The release takes the hot key up, which makes the next press open the panel again.
  in.feed(release(kLeftShift, 3) + press(kLeftShift, 2), 0, kAltLeftShift, {}, r);
  EXPECT_EQ(r.opened, 2);
}

TEST(HotKey, OtherKeysReachTheShellAsItAsked) {
  OuterInput in(true, 0x7F);
  Recorder r;
  // The press gives "a", the release gives nothing, and the text outside any sequence passes as it
  // is.
  in.feed(press('a') + release('a') + "pasted", 0, kAltLeftShift, {}, r);
  EXPECT_EQ(r.shell, "apasted");
  r.shell.clear();
  in.feed(press('c', 4), 0, kAltLeftShift, ShellKeyModes{1, false}, r);
  EXPECT_EQ(r.shell, "\x1b[99;5u");
}

TEST(HotKey, PanelTakesTheKeysAsPcCodes) {
  OuterInput in(true, 0x7F);
  Recorder r;
  // Opens the panel and lets go of the hot key; the releases must not appear among the panel's
  // keys.
  in.feed(press(kLeftAlt) + press(kLeftShift, 2) + release(kLeftShift, 3) + release(kLeftAlt), 0, kAltLeftShift, {}, r);
  in.feed("\x1bOQ", 0, kAltLeftShift, {}, r);  // not sent by kitty, but decoded all the same
  // 13~ is F3, re-encoded as plain bytes for the decoder, which makes 0x3D00 of it.
  in.feed("\x1b[13~" + press('y', 0), 0, kAltLeftShift, {}, r);
  EXPECT_EQ(r.keys, (std::vector<uint16_t>{0x3C00, 0x3D00, 'y'}));
  EXPECT_EQ(r.shell, "");
}

}  // namespace
}  // namespace kelix::host

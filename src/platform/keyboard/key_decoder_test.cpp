/*
 * Feeds KeyDecoder literal byte strings with made-up clock values and compares the key codes it
 * queues with expected lists. The table tests go through expect_cases and decode, which give each
 * row a fresh decoder, send its bytes at one instant, let the time-out pass and drain the queue.
 * Tests of deadlines, terminal answers or keys still waiting hold their own decoder and choose the
 * times themselves. Time is only an argument, so nothing here sleeps and the results don't depend
 * on the machine's speed.
 */
#include "platform/keyboard/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::KeyDecoder;
using Keys = std::vector<uint16_t>;

constexpr uint64_t kLimit = KeyDecoder::kEscTimeoutMs;

// Empties the queue, so a second call on the same decoder shows only the keys decoded since the
// first.
Keys drain(KeyDecoder& d) {
  Keys keys;
  while (d.has_key()) keys.push_back(d.pop_key());
  return keys;
}

// Feeds `bytes` at once, then lets every time-out expire.
Keys decode(const std::string& bytes, uint8_t erase = 0x7F) {
  KeyDecoder d(erase);
  // With one fixed time no byte can arrive late: each unfinished sequence has its deadline at 1040
  // while the clock stays at 1000.
  for (char c : bytes) d.feed(static_cast<uint8_t>(c), 1000);
  // 1040 is the first moment at which the wait counts as over. This settles a trailing Esc, "ESC
  // O" or "ESC P"; in the ground state the call does nothing.
  d.tick(1000 + kLimit);
  return drain(d);
}

// Turns both sides of a comparison into text, so that a failure prints key codes in hex. Each key
// takes exactly five characters, so equal text means equal lists.
std::string hex(const Keys& keys) {
  std::string s;
  // Four hex digits, a space and the terminating NUL take six bytes, and a 16-bit value never
  // needs more digits.
  char buf[8];
  for (uint16_t k : keys) {
    std::snprintf(buf, sizeof buf, "%04X ", k);
    s += buf;
  }
  return s;
}

struct Case {
  const char* name;
  // A std::string rather than a C string, so that a row can hold a NUL byte; such a row must be
  // built with an explicit length.
  std::string bytes;
  Keys keys;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(hex(decode(c.bytes)), hex(c.keys)) << c.name;
}

TEST(KeyDecoder, OrdinaryKeysAreTheirCharacters) {
  expect_cases({
      {"letters", "aZ5 ~", {'a', 'Z', '5', ' ', '~'}},
      {"Enter is CR", "\r", {13}},
      {"Ctrl+Enter is Ctrl+J", "\n", {10}},
      {"Tab", "\t", {9}},
      {"Ctrl+A", "\x01", {1}},
      {"NUL is Ctrl+@", std::string(1, '\0'), {0x0300}},
  });
}

TEST(KeyDecoder, EraseCharacterIsBackspaceAndTheOtherIsCtrlBackspace) {
  struct EraseCase {
    uint8_t erase;
    char byte;
    uint16_t key;
  };
  // An erase character other than 08h is treated as 7Fh, which is why the 00h rows expect the same
  // keys as the 7Fh rows.
  const EraseCase cases[] = {
      {0x7F, '\x7f', 8}, {0x7F, '\x08', 127}, {0x08, '\x08', 8}, {0x08, '\x7f', 127},
      {0x00, '\x7f', 8}, {0x00, '\x08', 127},  // erase disabled: the usual terminal
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(std::string(1, c.byte), c.erase), Keys{c.key}) << int(c.erase) << " " << int(c.byte);
  }
}

TEST(KeyDecoder, XtermCursorAndEditingKeys) {
  expect_cases({
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"CSI Home End", "\x1b[H\x1b[F", {0x4700, 0x4F00}},
      {"SS3 Home End", "\x1bOH\x1bOF", {0x4700, 0x4F00}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0x5200, 0x5300, 0x4900, 0x5100}},
      {"Shift+Tab", "\x1b[Z", {0x0F00}},
      {"Shift+arrow is the arrow", "\x1b[1;2A", {0x4800}},
  });
}

TEST(KeyDecoder, ModifiedKeys) {
  // The modifier parameter is 1 plus a bit mask: Shift 1, Alt 2, Ctrl 4. So 5 is Ctrl, 3 is Alt
  // and 6 is Ctrl+Shift; 133 is 1 + 4 + 128, where 128 is the lock bit. In the rxvt Shift+Ins row
  // "$" ends the sequence because only digits came before it.
  expect_cases({
      {"Ctrl+End", "\x1b[1;5F", {0x7500}},
      {"Ctrl+Home", "\x1b[1;5H", {0x7700}},
      {"Ctrl+PgUp", "\x1b[5;5~", {0x8400}},
      {"Ctrl+PgDn", "\x1b[6;5~", {0x7600}},
      {"Ctrl+Left Ctrl+Right", "\x1b[1;5D\x1b[1;5C", {0x7300, 0x7400}},
      {"Alt+Left", "\x1b[1;3D", {0x9B00}},
      {"Ctrl+Shift+End is Ctrl+End", "\x1b[1;6F", {0x7500}},
      {"Shift+F1 Ctrl+F5 Alt+F10", "\x1b[1;2P\x1b[15;5~\x1b[21;3~", {0x5400, 0x6200, 0x7100}},
      {"lock bits ignored", "\x1b[1;133D", {0x7300}},  // Ctrl + Num Lock
      {"rxvt Ctrl+PgUp Ctrl+Home", "\x1b[5^\x1b[7^", {0x8400, 0x7700}},
      {"rxvt Ctrl+arrows", "\x1bOd\x1bOc", {0x7300, 0x7400}},
      {"rxvt Shift+arrows and Shift+Ins", "\x1b[a\x1b[2$", {0x4800, 0x5200}},
      {"old SS3 modifier form", "\x1bO5P", {0x5E00}},
  });
}

TEST(KeyDecoder, FunctionKeysOfEveryTerminalFamily) {
  const Keys f1_to_f10 = {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400};
  // The families differ in F1 to F5 and share the numbers 17 to 21 for F6 to F10. The Esc digit
  // row is split into separate literals because a hex escape takes in the hex digits that follow
  // it: "\x1b1" would be one oversized character, not Esc and 1.
  expect_cases({
      {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", f1_to_f10},
      {"VT220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", f1_to_f10},
      {"Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", f1_to_f10},
      {"Esc digit", "\x1b" "1\x1b" "2\x1b" "3\x1b" "4\x1b" "5\x1b" "6\x1b" "7\x1b" "8\x1b" "9\x1b" "0", f1_to_f10},
      {"F11 F12", "\x1b[23~\x1b[24~", {0x8500, 0x8600}},
  });
}

TEST(KeyDecoder, HomeAndEndOfVt220ConsoleScreenAndRxvt) {
  expect_cases({
      {"VT220 / Linux / screen / tmux", "\x1b[1~\x1b[4~", {0x4700, 0x4F00}},
      {"rxvt", "\x1b[7~\x1b[8~", {0x4700, 0x4F00}},
      {"Ctrl with the numbered form", "\x1b[1;5~\x1b[4;5~", {0x7700, 0x7500}},
  });
}

TEST(KeyDecoder, AltLettersFromEscapeThenLetter) {
  const char* letters = "abcdefghijklmnopqrstuvwxyz";
  // In the order of `letters`. The code sits in the high byte and the low byte is zero, which
  // keeps these apart from character codes.
  const Keys table = {0x1E00, 0x3000, 0x2E00, 0x2000, 0x1200, 0x2100, 0x2200, 0x2300, 0x1700,
                      0x2400, 0x2500, 0x2600, 0x3200, 0x3100, 0x1800, 0x1900, 0x1000, 0x1300,
                      0x1F00, 0x1400, 0x1600, 0x2F00, 0x1100, 0x2D00, 0x1500, 0x2C00};
  for (int i = 0; i < 26; ++i) {
    const char lower = letters[i];
    const char upper = static_cast<char>(lower - 'a' + 'A');
    EXPECT_EQ(decode(std::string("\x1b") + lower), Keys{table[i]}) << lower;
    // Capital O and P open longer sequences, so these two yield their Alt code only through the
    // final tick in decode.
    EXPECT_EQ(decode(std::string("\x1b") + upper), Keys{table[i]}) << upper;
  }
  // Alt+Shift+O arrives as the start of an SS3 sequence and is settled by
  // what follows it.
  EXPECT_EQ(decode("\x1bOx"), Keys{'8'});  // keypad 8 in application mode
  // The second Esc can't continue "ESC O", so Alt+O is queued at once and the Esc starts a wait of
  // its own, which the time-out turns into 27.
  EXPECT_EQ(decode("\x1bO\x1b"), (Keys{0x1800, 27}));
}

TEST(KeyDecoder, KittyKeyboardProtocol) {
  // The fields are code:shifted code; modifiers:event type; text. In "49:33;6u" the key is 1, its
  // shifted form is 33 (!) and 6 means Ctrl+Shift. Event type 3 is a release and must give no key,
  // also in the older "ESC [ 1;1:3A" form, or every press would count twice.
  expect_cases({
      {"Esc", "\x1b[27u", {27}},
      {"Alt+s", "\x1b[115;3u", {0x1F00}},
      {"Alt+Shift+s", "\x1b[115:83;4u", {0x1F00}},
      {"Ctrl+a", "\x1b[97;5u", {1}},
      {"Ctrl+Enter", "\x1b[13;5u", {10}},
      {"Ctrl+j", "\x1b[106;5u", {10}},
      {"Ctrl+[ is Esc", "\x1b[91;5u", {27}},
      {"Shift+Tab", "\x1b[9;2u", {0x0F00}},
      {"Backspace Ctrl+Backspace", "\x1b[127u\x1b[127;5u", {8, 127}},
      {"Alt+1 Alt+0", "\x1b[49;3u\x1b[48;3u", {0x7800, 0x8100}},
      {"shifted symbol", "\x1b[49:33;6u", {'!'}},
      {"keypad 7 and Enter", "\x1b[57406u\x1b[57414u", {'7', 13}},
      {"keypad Home", "\x1b[57423;5u", {0x7700}},
      {"event type press and repeat", "\x1b[97;5:1u\x1b[97;5:2u", {1, 1}},
      {"release ignored", "\x1b[97;5:3u\x1b[1;1:3A", {}},
      {"text parameter ignored", "\x1b[97;3;97u", {0x1E00}},
      {"e acute", "\x1b[233u", {0x82}},
      {"modifier keys and F13 ignored", "\x1b[57441;2u\x1b[57376u", {}},
      {"functional keys in legacy form", "\x1b[1;5H\x1b[13~\x1b[P", {0x7700, 0x3D00, 0x3B00}},
  });
}

TEST(KeyDecoder, TerminalAnswersAreConsumed) {
  KeyDecoder d;
  for (char c : std::string("\x1b[?1u\x1b[?62;22c" "x")) d.feed(static_cast<uint8_t>(c), 5);
  EXPECT_TRUE(d.kitty_supported());
  EXPECT_EQ(drain(d), Keys{'x'});

  // A terminal that answers only the device attributes request must not be taken for one that
  // knows the kitty protocol.
  KeyDecoder plain;
  for (char c : std::string("\x1b[?64;1;2c")) plain.feed(static_cast<uint8_t>(c), 5);
  EXPECT_FALSE(plain.kitty_supported());
  EXPECT_FALSE(plain.has_key());
  // No tick was called, so a zero deadline shows that the final byte itself closed the sequence.
  EXPECT_EQ(plain.deadline_ms(), 0u);
}

// The answer to the cursor style request (DECRQSS "SP q") is a device
// control string: it is read whenever it arrives, among typed keys, and none
// of its bytes is taken for a key. Old xterms flag a valid answer with 0.
TEST(KeyDecoder, CursorStyleAnswerIsReadAndNeverBecomesKeys) {
  struct StyleCase {
    const char* name;
    std::string bytes;
    Keys keys;
    std::optional<int> style;
  };
  // In the first row the bytes between "ESC P" and "ESC \" are collected as "1$r2 q" and decoded
  // only when the backslash arrives. The overlong row exceeds the 64 bytes kept, so it is read to
  // its end and then ignored, and the z after it still counts. An Esc right after "ESC P" finds
  // nothing collected, so it proves the P was a key.
  const StyleCase cases[] = {
      {"xterm answer", "\x1bP1$r2 q\x1b\\", {}, 2},
      {"between typed keys", "a\x1bP1$r6 q\x1b\\b", {'a', 'b'}, 6},
      {"old xterm flag", "\x1bP0$r4 q\x1b\\", {}, 4},
      {"request refused", "\x1bP0$r\x1b\\x", {'x'}, std::nullopt},
      {"answer to another request", "\x1bP1$r0;1m\x1b\\", {}, std::nullopt},
      {"other device control string", "\x1bP1+r544e=787465726d\x1b\\", {}, std::nullopt},
      {"cut by a key", "\x1bP1$r2 \x1b[A", {0x4800}, std::nullopt},
      {"Alt+Shift+P alone", "\x1bP", {0x1900}, std::nullopt},
      {"Alt+Shift+P then a letter", "\x1bPx", {0x1900, 'x'}, std::nullopt},
      {"Alt+Shift+P then Esc", "\x1bP\x1b", {0x1900, 27}, std::nullopt},
      {"overlong string", "\x1bP1$r" + std::string(300, '7') + " q\x1b\\z", {'z'}, std::nullopt},
  };
  for (const StyleCase& c : cases) {
    // The reported style stays set once it has been read, so each row needs its own decoder.
    KeyDecoder d;
    for (char b : c.bytes) d.feed(static_cast<uint8_t>(b), 1000);
    d.tick(1000 + kLimit);
    EXPECT_EQ(hex(drain(d)), hex(c.keys)) << c.name;
    EXPECT_EQ(d.cursor_style_reported(), c.style) << c.name;
    EXPECT_EQ(d.deadline_ms(), 0u) << c.name;
  }
}

TEST(KeyDecoder, LoneEscOnlyAfterTheTimeOut) {
  KeyDecoder d;
  d.feed(0x1B, 100);
  EXPECT_EQ(d.deadline_ms(), 100 + kLimit);
  d.tick(100 + kLimit - 1);
  EXPECT_FALSE(d.has_key());
  d.tick(100 + kLimit);
  EXPECT_EQ(drain(d), Keys{27});
  EXPECT_EQ(d.deadline_ms(), 0u);
}

TEST(KeyDecoder, BytesJustInsideTheTimeOutContinueTheSequence) {
  KeyDecoder d;
  d.feed(0x1B, 100);
  d.feed('[', 100 + kLimit - 1);
  // Esc at 100 waits until 140, the bracket at 139 moves that to 179, and the A comes at 178. The
  // whole sequence takes 78 ms, yet no single gap reaches 40.
  d.feed('A', 100 + 2 * kLimit - 2);  // each byte restarts the wait
  EXPECT_EQ(drain(d), Keys{0x4800});
}

TEST(KeyDecoder, ByteAfterTheTimeOutFollowsALoneEsc) {
  KeyDecoder d;
  d.feed(0x1B, 100);
  // feed runs the time-out before it looks at the new byte. In the other order this would come out
  // as Alt+A.
  d.feed('a', 100 + kLimit);  // typed separately: Esc, then a
  EXPECT_EQ(drain(d), (Keys{27, 'a'}));
}

TEST(KeyDecoder, EscapeTwiceIsTwoEscKeys) {
  KeyDecoder d;
  d.feed(0x1B, 0);
  d.feed(0x1B, 1);
  // The first Esc is settled as soon as the second arrives, while the second still waits for its
  // own time-out.
  EXPECT_EQ(drain(d), Keys{27});
  d.tick(1 + kLimit);
  EXPECT_EQ(drain(d), Keys{27});
}

TEST(KeyDecoder, TypedUtf8BecomesCodePageBytes) {
  expect_cases({
      {"accented letters", "\u00E9\u00C7\u00F1", {0x82, 0x80, 0xA4}},
      {"accented letters are never Alt", "\u00F2\u00E0\u00E8", {0x95, 0x85, 0x8A}},  // what Alt+r, a, h once sent
      {"box and block", "\u2554\u2588", {0xC9, 0xDB}},
      {"missing characters dropped", "a\u20AC\u4E2D\U0001F600b", {'a', 'b'}},
      {"control-range glyphs dropped", "\u266A\u2302x", {'x'}},  // would be Enter and 7Fh
      {"invalid bytes dropped", "\xC0\xFF\x80z", {'z'}},
      {"broken sequence keeps the next byte", "\xC3z", {'z'}},
      {"Esc breaks a character", "\xE2\x95\x1b[A", {0x4800}},
  });
}

TEST(KeyDecoder, IncompleteCharacterWaitsThenIsDropped) {
  KeyDecoder d;
  d.feed(0xC3, 10);
  EXPECT_EQ(d.deadline_ms(), 10 + kLimit);
  d.feed(0xA9, 10 + kLimit - 1);
  EXPECT_EQ(drain(d), Keys{0x82});

  d.feed(0xC3, 100);
  d.tick(100 + kLimit);
  EXPECT_FALSE(d.has_key());
  // The lead byte was discarded with the time-out, so this byte must not complete it into the
  // character 82h.
  d.feed(0xA9, 200);  // a stray continuation byte on its own
  EXPECT_FALSE(d.has_key());
  d.feed('k', 201);
  EXPECT_EQ(drain(d), Keys{'k'});
}

TEST(KeyDecoder, UnknownAndMalformedSequencesLoseOnlyTheirOwnBytes) {
  // A letter after the bad sequence shows where the decoder resumed: a missing letter means it
  // read too far, an extra key that it stopped too early. The huge number fits in the kept body,
  // so it does reach the number parsing, and its value is beyond 64 bits.
  expect_cases({
      {"unknown final", "a\x1b[1;5Jb", {'a', 'b'}},
      {"unknown number", "\x1b[99~c", {'c'}},
      {"focus report", "\x1b[I\x1b[Od", {'d'}},
      {"mouse report", "\x1b[<0;10;5Me", {'e'}},
      {"cursor report", "\x1b[12;40Rf", {'f'}},
      {"intermediate byte", "\x1b[1 qg", {'g'}},
      {"cut by a control", "\x1b[1;5\rh", {13, 'h'}},
      {"cut by Esc", "\x1b[1;\x1b[B", {0x5000}},
      {"overlong parameters", "\x1b[" + std::string(200, '1') + "~i", {'i'}},
      {"huge number", "\x1b[99999999999999999999;5A", {}},
      {"Esc with a symbol", "\x1b!j", {'j'}},
      {"Linux console unknown", "\x1b[[Zk", {'k'}},
      {"unknown SS3", "\x1bO5zl", {'l'}},
      {"bracketed paste marks", "\x1b[200~pa\x1b[201~", {'p', 'a'}},
  });
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAtTheTimeOut) {
  KeyDecoder d;
  for (char c : std::string("\x1b[1;5")) d.feed(static_cast<uint8_t>(c), 0);
  d.tick(kLimit);
  EXPECT_FALSE(d.has_key());
  EXPECT_EQ(d.deadline_ms(), 0u);
  d.feed('A', kLimit + 1);
  // Had the old parameters survived, this A would have ended them as Ctrl+Up.
  EXPECT_EQ(drain(d), Keys{'A'});
}

TEST(KeyDecoder, PopOnEmptyQueueGivesZero) {
  KeyDecoder d;
  // Zero is free to mean "no key", since a NUL byte is queued as 0300h.
  EXPECT_EQ(d.pop_key(), 0);
}

// Random input never crashes the decoder, never leaves it stuck, and never
// leaks a byte of a sequence into the keys that follow.
TEST(KeyDecoder, RandomInputLeavesTheDecoderUsable) {
  // The fixed seed and the direct use of the generator, without library distributions, repeat the
  // same input on each run.
  std::mt19937 rng(437);
  // Mostly bytes that open, continue or end sequences and UTF-8 characters, because uniformly
  // random bytes would seldom get deep into one.
  const std::string alphabet = "\x1b[O;:?0123456789~ABCDHFPQRSZu^$\x7f\x08\r\n\xc3\xa9\xe2\x95\x94<M";
  for (int round = 0; round < 2000; ++round) {
    KeyDecoder d(round % 2 ? 0x7F : 0x08);
    uint64_t now = 0;
    const int length = static_cast<int>(rng() % 40);
    for (int i = 0; i < length; ++i) {
      const uint8_t b = rng() % 4 == 0 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(alphabet[rng() % alphabet.size()]);
      // About one step in three moves the clock by 0 to 79 ms, so some gaps stay inside the
      // time-out and others exceed it, even in mid-sequence.
      now += rng() % 3 == 0 ? rng() % (2 * kLimit) : 0;
      d.feed(b, now);
      d.tick(now);
    }
    // The last byte came no later than the old `now`, so one full time-out ends whatever is still
    // open.
    now += kLimit;
    d.tick(now);
    ASSERT_EQ(d.deadline_ms(), 0u) << "round " << round;
    drain(d);
    // Ctrl+End followed by a letter uses both a parameter and plain text, so leftover mode or body
    // bytes would change the result.
    for (char c : std::string("\x1b[1;5Fq")) d.feed(static_cast<uint8_t>(c), now + 1);
    ASSERT_EQ(drain(d), (Keys{0x7500, 'q'})) << "round " << round;
  }
}

}  // namespace

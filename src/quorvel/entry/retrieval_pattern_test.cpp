// The locate pattern against one copy: which bytes it fixes, and where.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel/entry/copies.h"
#include "quorvel/program.h"
#include "tests/harness/harness.h"

namespace {

struct PatternCase {
  const char* name;
  uint16_t offset;
  const char* pattern;  // "?" matches any byte, as a Wildcard pattern holds it
  const char* copy;     // at the same offset, NUL after it
  bool matches;
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

const PatternCase kCases[] = {
    {"TypedPrefixMatchesLongerValue", 12, "12", "123", true},
    {"TypedPrefixMatchesValueWithMoreWords", 12, "12", "12 and more", true},
    {"TypedPrefixDoesNotMatchLeadingZero", 12, "12", "012", false},
    {"QuestionMarkMatchesAnyCharacter", 12, "1?3", "1x3", true},
    {"QuestionMarksOfADateMatchAnyDayAndYear", 40, "?" "?/05/?" "?", "91/05/01", true},
    {"MonthOfADateMustBeEqual", 40, "?" "?/05/?" "?", "91/06/01", false},
    {"CaseCounts", 12, "Sm", "sm", false},
    {"EmptyPatternMatchesAnything", 12, "", "whatever", true},
    {"LastByteOfTheBufferIsCompared", 4094, "ab", "ax", false},
    {"LastByteOfTheBufferMatches", 4094, "ab", "ab", true},
    {"StampIsNeverPartOfThePattern", 0, "99999999999", "00000000000", true},
};

class LocatePattern : public ::testing::TestWithParam<PatternCase> {
 protected:
  harness::Session s;
};

TEST_P(LocatePattern, MatchesWhereItsBytesAreEqual) {
  const PatternCase& c = GetParam();
  qv::Quorvel& q = s.program();
  q.copy.clear();
  std::memcpy(q.copy.bytes.data() + c.offset, c.copy, std::min<std::size_t>(std::strlen(c.copy), 4096 - c.offset));
  // The pattern as Wildcard takes it: "?" and the stamp's bytes match anything.
  q.entry.locate_pattern.fill(0);
  for (std::size_t i = 0; c.pattern[i] != 0 && c.offset + i < 4096; ++i) {
    const std::size_t at = c.offset + i;
    if (at >= 11 && c.pattern[i] != '?') q.entry.locate_pattern[at] = static_cast<uint8_t>(c.pattern[i]);
  }
  qv::compile_locate_pattern(q.entry);
  EXPECT_EQ(qv::match_pattern(q), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Retrieval, LocatePattern, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// A pattern that fixes every other byte gives the most runs there can be.
TEST(LocatePatternRuns, EveryOtherByteFixedFitsTheRunTable) {
  harness::Session s;
  qv::Quorvel& q = s.program();
  q.entry.locate_pattern.fill(0);
  for (std::size_t i = 11; i < 4096; i += 2) q.entry.locate_pattern[i] = 'x';
  qv::compile_locate_pattern(q.entry);
  EXPECT_EQ(q.entry.locate_run_count, (4096 - 11 + 1) / 2);
  q.copy.clear();
  EXPECT_FALSE(qv::match_pattern(q));
  for (std::size_t i = 11; i < 4096; i += 2) q.copy.bytes[i] = 'x';
  EXPECT_TRUE(qv::match_pattern(q));
}

}  // namespace

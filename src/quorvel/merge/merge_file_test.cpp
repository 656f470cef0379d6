// Lines of the merge file as they come from disk: their ends, their
// encodings and lines too long to take.
#include "quorvel/merge/merge_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "quorvel/merge/merge_line.h"

namespace {

struct Read {
  std::vector<std::string> lines;  // "<too long>" for a line passed over
  std::vector<bool> ended;
};

Read read_all(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  Read r;
  qv::MergeLine line;
  for (qv::LineRead k; (k = qv::read_merge_file_line(f, line)) != qv::LineRead::kEnd;) {
    r.lines.push_back(k == qv::LineRead::kTooLong ? "<too long>" : line.text);
    r.ended.push_back(line.ended_by_line_end);
  }
  std::fclose(f);
  return r;
}

TEST(MergeFile, LfCrLfAndCrCrLfAllEndALine) {
  const Read r = read_all("a\nb\r\nc\r\r\nd");
  EXPECT_EQ(r.lines, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(r.ended, (std::vector<bool>{true, true, true, false}));
}

TEST(MergeFile, Utf8AndCodePage437LinesBothReadAsCodePage437) {
  const Read r = read_all("\"caf\xC3\xA9\"\r\n\"caf\x82\"\r\n");
  EXPECT_EQ(r.lines, (std::vector<std::string>{"\"caf\x82\"", "\"caf\x82\""}));
}

TEST(MergeFile, ALineTooLongIsPassedOverWholeAsOneLine) {
  const std::string longest(qv::kMaxMergeLine, 'x');
  const Read r = read_all(longest + "\r\n" + longest + "y\r\n" + std::string(20000, 'z') + "\r\nnext\r\n");
  EXPECT_EQ(r.lines, (std::vector<std::string>{longest, "<too long>", "<too long>", "next"}));
}

TEST(MergeFile, ALineCountsItsCharactersNotItsUtf8Bytes) {
  std::string accented;
  for (std::size_t i = 0; i < qv::kMaxMergeLine; ++i) accented += "\xC3\xA9";
  const Read r = read_all(accented + "\n");
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], std::string(qv::kMaxMergeLine, '\x82'));
}

TEST(MergeFile, DiskLinesAreUtf8UnlessCodePage437IsAskedForAndEndWithCrLf) {
  EXPECT_EQ(qv::disk_line("caf\x82", false), "caf\xC3\xA9\r\n");
  EXPECT_EQ(qv::disk_line("caf\x82", true), "caf\x82\r\n");
}

// A value holding control characters (line feed, carriage return, end of
// file: the glyphs of code page 437 below 20h) goes out as their glyphs and
// reads back as the same bytes, never as the ends of lines.
TEST(MergeFile, ControlCharactersInAValueGoOutAsGlyphsAndReadBackTheSame) {
  const std::string line = "\"a\x0A" "b\x0D" "c\x1A" "d\x01" "e\x7F\"";
  const std::string out = qv::disk_line(line, false);
  EXPECT_EQ(out.find_first_of("\n\r\x1A"), out.size() - 2) << "only the line's own end";
  EXPECT_EQ(read_all(out).lines, (std::vector<std::string>{line}));
}

}  // namespace

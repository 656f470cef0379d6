// Reading and writing merge lines on a small form: a text blank, a number,
// a short text and a date, with the values a new copy starts from.
#include "quorvel/merge/merge_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quorvel/entry/entry_state.h"
#include "quorvel/layout/blank_table.h"

namespace {

using qv::FieldError;

// Holds a four-blank form with one copy of its values, and wraps reading and writing a merge line
// so that a test deals only in strings. The merge order here is plain table order, 0 to 3.
struct Form {
  std::unique_ptr<qv::BlankTable> table = std::make_unique<qv::BlankTable>();
  qv::CopyBuffer copy;
  std::vector<int16_t> order;

  Form() {
    add("Name", 'L', 10);
    add("Amount", 'N', 8);
    add("Note", 'L', 5);
    add("Date", 'D', 8);
    set(0, "default");
  }
  void add(const char* name, char type, int length) {
    qv::BlankTable& t = *table;
    const int i = t.blank_count;
    // A value takes its length plus one byte for the closing NUL. With the first value at offset
    // k, Amount starts at k + 11, Note at k + 20 and Date at k + 26.
    const int offset = i == 0 ? qv::kFirstValueOffset : t[i - 1].data_offset() + t[i - 1].length() + 1;
    qv::init_new_blank(t[i], static_cast<uint16_t>(i + 1), 1);
    t[i].set_name(name);
    t[i].set_type(static_cast<uint8_t>(type));
    t[i].set_length(static_cast<int16_t>(length));
    t[i].set_data_offset(static_cast<uint16_t>(offset));
    t.blank_count = static_cast<int16_t>(i + 1);
    qv::set_end_marker(t);
    order.push_back(static_cast<int16_t>(i));
  }
  void set(int blank, const std::string& v) {
    char* to = copy.value((*table)[blank].data_offset());
    // Clears the whole value and its NUL, so a shorter value leaves no tail of the previous one:
    // "Al" over "default" must not read as "Alfault". The new value has to fit the blank's length.
    std::memset(to, 0, static_cast<std::size_t>((*table)[blank].length()) + 1);
    std::memcpy(to, v.data(), v.size());
  }
  std::vector<std::string> values() const {
    std::vector<std::string> out;
    for (int16_t i : order) out.emplace_back(copy.value((*table)[i].data_offset()));
    return out;
  }
  std::optional<qv::LineError> read(const std::string& line, bool line_end = true) {
    return qv::read_merge_line(line, line_end, *table, order, copy);
  }
  std::string write() const {
    std::string line;
    qv::write_merge_line(*table, order, copy, line);
    return line;
  }
};

struct ReadCase {
  const char* name;
  const char* line;
  bool line_end;
  std::vector<std::string> values;  // Name, Amount, Note, Date afterwards
  // Left unset when the line must read without error; error_blank is compared only when an error
  // is expected.
  std::optional<FieldError> error = std::nullopt;
  int16_t error_blank = -1;
};

// GoogleTest finds this overload by its argument type and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Name starts as "default" and the other blanks empty, so the expected values show how far reading
// got: fields before a bad one are kept, the bad one and those after it stay as they were. In
// CommaSplitsANumber, 1 goes to Amount and 000 then meets Note, which needs quotes, hence the
// error at slot 2. Running out of fields is an error when line_end is true and accepted when it is
// false.
const ReadCase kReadCases[] = {
    {"EveryField", R"("Ann",12.50,"hi","26/12/24")", true, {"Ann", "12.50", "hi", "26/12/24"}},
    {"QuoteWrittenTwiceReadsAsOne", R"("say ""hi""",1,"","")", true, {"say \"hi\"", "1", "", ""}},
    {"LoneQuoteStillEndsTheText", R"("a"b",1,"","")", true, {"default", "", "", ""}, FieldError::kNoDelimiter, 0},
    {"CommaInsideText", R"("Smith, J",1,"x","")", true, {"Smith, J", "1", "x", ""}},
    {"LeadingMinusIsANumber", R"("a",-3.5,"","")", true, {"a", "-3.5", "", ""}},
    {"MinusInsideANumberIsRefused", R"("a",3-5,"","")", true, {"a", "", "", ""}, FieldError::kNotNumeric, 1},
    {"CommaSplitsANumber", R"("a",1,000,"","")", true, {"a", "1", "", ""}, FieldError::kNoDelimiter, 2},
    {"EmptyFieldKeepsTheDefault", R"(,2,"n","")", true, {"default", "2", "n", ""}},
    {"EmptyLastField", R"("a",2,"n",)", true, {"a", "2", "n", ""}},
    {"OneFieldTooFew", R"("a",2,"n")", true, {"a", "2", "n", ""}, FieldError::kNoDelimiter, 3},
    {"LastLineWithoutLineEndLeavesTheRest", R"("a",2)", false, {"a", "2", "", ""}},
    {"QuotedNumberIsRefused", R"("a","",)", true, {"a", "", "", ""}, FieldError::kNotNumeric, 1},
    {"LongTextCut", R"("abcdefghijklmnop",1,"123456789","")", true, {"abcdefghij", "1", "12345", ""}},
    {"FieldsPastTheLastBlankIgnored", R"("a",1,"b","26/01/31","more",7)", true, {"a", "1", "b", "26/01/31"}},
    {"NoClosingQuote", R"("abc)", true, {"default", "", "", ""}, FieldError::kNoDelimiter, 0},
    {"TextWithoutQuotes", R"(abc,1,"","")", true, {"default", "", "", ""}, FieldError::kNoDelimiter, 0},
    {"ImpossibleDate", R"("a",1,"","26/02/30")", true, {"a", "1", "", ""}, FieldError::kBadDate, 3},
    {"DateNotInStoredForm", R"("a",1,"","12/24/26")", true, {"a", "1", "", ""}, FieldError::kBadDate, 3},
    {"LeapDay", R"("a",1,"","24/02/29")", true, {"a", "1", "", "24/02/29"}},
    {"LeapDayOfAnOrdinaryYear", R"("a",1,"","25/02/29")", true, {"a", "1", "", ""}, FieldError::kBadDate, 3},
    {"EmptyLine", "", false, {"default", "", "", ""}},
};

class MergeLineRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MergeLineRead, GivesTheValuesOrTheError) {
  const ReadCase& c = GetParam();
  Form f;
  const std::optional<qv::LineError> e = f.read(c.line, c.line_end);
  // Checked before the error, because a refused line must still have stored its earlier fields and
  // nothing further.
  EXPECT_EQ(f.values(), c.values);
  // Stops the test on a mismatch, since the lines below dereference both optionals.
  ASSERT_EQ(e.has_value(), c.error.has_value());
  if (e) {
    EXPECT_EQ(e->error, *c.error);
    EXPECT_EQ(e->blank, c.error_blank);
  }
}

// GoogleTest requires these names to be unique and made of letters, digits or underscores, which
// binds the name column of the table.
INSTANTIATE_TEST_SUITE_P(MergeLine, MergeLineRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(MergeLine, WritesQuotesTwiceNumbersBareAndEmptyValuesAsNothing) {
  Form f;
  f.set(0, "say \"hi\"");
  // The thousands comma has to go: a number is written without quotes, so the comma would end the
  // field when the line is read back.
  f.set(1, "1,234.50");
  f.set(2, "");
  f.set(3, "");
  EXPECT_EQ(f.write(), R"("say ""hi""",1234.50,,)");
}

TEST(MergeLine, WhatIsWrittenReadsBackTheSame) {
  Form out;
  // Quotes, a comma and two bytes above 0x7F make eight bytes, within Name's ten, so the round
  // trip is not cut.
  out.set(0, "\"Q\", \x82t\xE9");
  out.set(1, "-12.5");
  out.set(2, "a\"b");
  out.set(3, "26/12/24");
  const std::string line = out.write();
  // A fresh form still holds "default" in Name, so equal values prove that the line was really
  // read.
  Form in;
  EXPECT_FALSE(in.read(line).has_value()) << line;
  EXPECT_EQ(in.values(), out.values());
}

}  // namespace

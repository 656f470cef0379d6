// Loading, reading and writing the custom screen file through the machine's files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/program.h"
#include "quorvel/ui/screen.h"
#include "tests/harness/harness.h"

namespace {

// Gives each test a session of its own with FORM1 as the current form. The tests call the
// program's functions directly and then look at its state and at the session's directory.
class CustomScreenFile : public testing::Test {
 protected:
  CustomScreenFile() {
    qv::screen_init(q);
    q.index.current_form = {'F', 'O', 'R', 'M', '1'};
  }
  // Every file in the working directory whose name starts with FORM1, any case.
  std::vector<std::string> form_files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(s.dir())) {
      std::string n = e.path().filename().string();
      std::string upper = n;
      // toupper is undefined for negative values, hence the step through unsigned char.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // The match on the beginning also catches FORM1.cus.NEW, so a temporary file left behind
      // shows up in the list.
      if (upper.rfind("FORM1", 0) == 0) names.push_back(n);
    }
    return names;
  }
  harness::Session s;
  // Bound to the program inside s, so s has to be declared first: members are initialised in the
  // order of their declaration.
  qv::Quorvel& q = s.program();
};

TEST_F(CustomScreenFile, LoadingStartsAtTheTopLeftWithTheStartingColoursAndReadsTheFormsFile) {
  q.shell.data_dir = "forms\\";
  // The file differs from the name the program builds, forms\FORM1.cus, in case and in its
  // separator, and must still be found. The literal is split before "A" because A is a hexadecimal
  // digit and would be read into the escape.
  s.write_file("forms/form1.CUS", std::string("\x2A\x4F" "A", 3));
  // Values other than 0, so that the checks below show a reset and not the starting state.
  q.custom_screen.cursor_row = 7;
  q.custom_screen.cursor_col = 9;
  qv::load_custom_screen(q);
  const qv::CustomScreenState& cs = q.custom_screen;
  EXPECT_EQ(cs.cursor_row, 0);
  EXPECT_EQ(cs.cursor_col, 0);
  EXPECT_EQ(cs.label_colour, 0x2A);
  EXPECT_EQ(cs.draw_colour, 0x2A);
  EXPECT_EQ(cs.border_colour, qv::attr_frame(q));
  EXPECT_EQ(cs.field_colour, qv::attr_entry(q));
  EXPECT_EQ(cs.file_name, "forms\\FORM1.cus");
  EXPECT_EQ(cs.image.ch(0, 0), 'A');
  EXPECT_EQ(cs.image.attr(0, 0), 0x4F);
  // The three bytes cover cell (0, 0) alone; the next cell takes the colour of the file's first
  // byte.
  EXPECT_EQ(cs.image.attr(0, 1), 0x2A);
}

TEST_F(CustomScreenFile, AFormWithoutAFileHasAnEmptyScreenInTheNormalColour) {
  // If the two colours were equal, the last check could not tell a missing file from an empty one,
  // whose spaces are in the label colour.
  ASSERT_NE(qv::attr_normal(q), qv::attr_label(q));
  q.custom_screen.image.set(10, 10, 'S', 0x70);
  qv::load_custom_screen(q);
  EXPECT_EQ(q.custom_screen.label_colour, qv::attr_label(q));
  EXPECT_EQ(q.custom_screen.image.ch(10, 10), ' ');
  EXPECT_EQ(q.custom_screen.image.attr(10, 10), qv::attr_normal(q));
}

TEST_F(CustomScreenFile, WritingStoresTheImageAndLeavesItUnchanged) {
  qv::ScreenImage& image = q.custom_screen.image;
  image.clear(0x07);
  image.set(0, 0, 'A', 0x4F);
  image.set(0, 1, 'B', 0x07);
  q.custom_screen.label_colour = 0x1E;
  const qv::ScreenImage before = image;
  ASSERT_TRUE(qv::write_custom_screen_image(q, "FORM1.cus"));
  EXPECT_EQ(s.read_file("FORM1.cus"), std::string("\x1E\x4F" "A\x07" "B", 5));
  // The trailing spaces stay spaces: no end marker is left in the image.
  EXPECT_TRUE(image.chars == before.chars);
  EXPECT_TRUE(image.attrs == before.attrs);
  // A list of exactly one name also shows that the temporary file was renamed and not left beside
  // the result.
  EXPECT_EQ(form_files(), std::vector<std::string>{"FORM1.cus"});
}

// The write asks for FORM1.CUS while form1.cus exists. The old entry must take the new bytes and
// keep its spelling, without a second file appearing.
TEST_F(CustomScreenFile, WritingReplacesTheFileWhateverTheCaseOfItsName) {
  s.write_file("form1.cus", "\x1E\x07Z");
  q.custom_screen.image.clear(0x07);
  q.custom_screen.image.set(0, 0, 'N', 0x07);
  q.custom_screen.label_colour = 0x1E;
  ASSERT_TRUE(qv::write_custom_screen_image(q, "FORM1.CUS"));
  EXPECT_EQ(form_files(), std::vector<std::string>{"form1.cus"});
  EXPECT_EQ(s.read_file("form1.cus"), "\x1E\x07N");
}

// The folder takes the name of the temporary file, so the write fails before the rename and the
// old bytes are not touched.
TEST_F(CustomScreenFile, AFailedWriteShowsAMessageReportsFailureAndKeepsTheOldFile) {
  s.write_file("FORM1.cus", "\x1E\x07Z");
  // A folder where the new file would be written beside the old one.
  std::filesystem::create_directory(s.dir() / "FORM1.cus.NEW");
  q.custom_screen.image.clear(0x07);
  q.custom_screen.image.set(0, 0, 'N', 0x07);
  std::string message;
  // Starts as true, so that the false expected below can come only from the call.
  bool written = true;
  // Set up before the call, which shows a message: the text is taken from row 24 and Enter answers
  // it.
  s.then([&] { message = s.row(24); }).keys("Enter");
  ASSERT_TRUE(s.call([&] { written = qv::write_custom_screen_image(q, "FORM1.cus"); }));
  EXPECT_FALSE(written);
  EXPECT_NE(message.find("Error writing the custom entry screen file"), std::string::npos) << message;
  EXPECT_EQ(s.read_file("FORM1.cus"), "\x1E\x07Z");
}

TEST_F(CustomScreenFile, AFileThatCannotBeCreatedShowsAMessageAndReportsFailure) {
  std::string message;
  bool written = true;
  s.then([&] { message = s.row(24); }).keys("Enter");
  ASSERT_TRUE(s.call([&] { written = qv::write_custom_screen_image(q, "NOFOLDER\\FORM1.cus"); }));
  EXPECT_FALSE(written);
  EXPECT_NE(message.find("Error writing the custom entry screen file"), std::string::npos) << message;
  EXPECT_TRUE(form_files().empty());
}

}  // namespace

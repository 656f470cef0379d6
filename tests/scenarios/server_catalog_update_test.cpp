// On a server the catalog update file stays a file in the data directory;
// start-up merges it into the server's catalog and removes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/recman/recman_test_support.h"
#include "platform/recman/record_manager.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "tests/harness/harness.h"
#include "tools/qvform/form_files.h"

namespace {

using platform::recman_test::Backend;
using platform::recman_test::TestDatabase;

const char* const kForm =
    "form ARRIVED\n"
    "description \"Built elsewhere\"\n"
    "blank 2 10 30 \"Customer\" L Y Y E\n";

class ServerCatalog : public ::testing::Test {
 protected:
  void SetUp() override { server.require(); }
  TestDatabase server{Backend::kPostgres};
};

TEST_F(ServerCatalog, TheUpdateFileBesideTheDataIsMergedIntoTheServersCatalogAtStartUp) {
  harness::SessionOptions options;
  options.database = server.choice;
  harness::Session s(options);
  {
    // A form built into the directory's files, as qvform does without a server.
    platform::RecordManager files(s.machine().fs());
    ASSERT_TRUE(formtext::build_form_text(files, "", kForm, {}).ok);
  }
  ASSERT_TRUE(s.file_exists("FORM.UPD"));

  qv::Quorvel& q = s.program();
  q.shell.form_index_path = "FORM.FEX";
  ASSERT_EQ(qv::open_form_index(q), 0);
  ASSERT_TRUE(s.call([&] { qv::apply_update_file(q); })) << s.row(24);
  EXPECT_EQ(qv::read_form(q, "ARRIVED"), 0) << "the form is in the server's catalog";
  EXPECT_EQ(q.index.record.description(), "Built elsewhere");
  EXPECT_FALSE(s.file_exists("FORM.UPD")) << "every record merged, the file goes";
}

}  // namespace

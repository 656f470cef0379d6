#include "platform/machine/database_option.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct AddressCase {
  const char* name;
  const char* url;
  bool taken;
};

class ServerAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddress, IsTakenOrRefusedWithAReason) {
  const AddressCase& c = GetParam();
  const std::string reason = database_url_refused(c.url);
  EXPECT_EQ(reason.empty(), c.taken) << reason;
}

INSTANTIATE_TEST_SUITE_P(
    DatabaseChoice, ServerAddress,
    ::testing::Values(AddressCase{"Url", "postgresql://clerk@db.example/shop", true},
                      AddressCase{"ShortScheme", "postgres://clerk:secret@db.example:5432/shop", true},
                      AddressCase{"UrlWithSocketQuery", "postgresql:///shop?host=/run/postgresql", true},
                      AddressCase{"ConnectionString", "host=/tmp dbname=shop user=clerk", true},
                      AddressCase{"ConnectionStringWithBlanksAroundEquals", "host = /tmp  dbname= shop", true},
                      AddressCase{"QuotedValue", "dbname=shop password='a b\\'c'", true},
                      AddressCase{"Empty", "", false},
                      AddressCase{"OnlyBlanks", "   ", false},
                      AddressCase{"OtherScheme", "mysql://clerk@db/shop", false},
                      AddressCase{"BareWord", "shop", false},
                      AddressCase{"KeyWithoutValue", "host=/tmp dbname", false},
                      AddressCase{"UnclosedQuote", "dbname='shop", false},
                      AddressCase{"BlankInsideUrl", "postgresql://clerk@db/my shop", false},
                      AddressCase{"ControlCharacter", "dbname=shop\n", false}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

struct MaskCase {
  const char* name;
  const char* text;
  const char* masked;
};

class PasswordMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(PasswordMask, HidesEveryPassword) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(mask_password(c.text), c.masked);
}

INSTANTIATE_TEST_SUITE_P(
    DatabaseChoice, PasswordMask,
    ::testing::Values(
        MaskCase{"UrlUserPassword", "postgresql://clerk:s3cret@db:5432/shop", "postgresql://clerk:***@db:5432/shop"},
        MaskCase{"UrlPasswordHoldingAt", "postgresql://clerk:a@b@db/shop", "postgresql://clerk:***@db/shop"},
        MaskCase{"UrlWithoutPassword", "postgresql://clerk@db/shop", "postgresql://clerk@db/shop"},
        MaskCase{"UrlPortOnly", "postgresql://db:5432/shop", "postgresql://db:5432/shop"},
        MaskCase{"UrlQueryPassword", "postgresql://db/shop?sslmode=require&password=x&user=a",
                 "postgresql://db/shop?sslmode=require&password=***&user=a"},
        MaskCase{"ConnectionStringPassword", "host=db password=s3cret dbname=shop",
                 "host=db password=*** dbname=shop"},
        MaskCase{"QuotedPasswordWithBlanks", "password = 'a b\\' c' dbname=shop", "password = *** dbname=shop"},
        MaskCase{"UpperCaseKeyword", "PASSWORD=x", "PASSWORD=***"},
        MaskCase{"OtherKeywordEndingInPassword", "nopassword=x", "nopassword=x"},
        MaskCase{"OtherScheme", "mysql://clerk:pw@db", "mysql://clerk:***@db"}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST(DatabaseChoice, RefusalsNeverShowThePassword) {
  for (const char* url : {"mysql://clerk:s3cret@db/shop", "password=s3cret dbname", "password='s3cret"}) {
    const std::string reason = database_url_refused(url);
    EXPECT_FALSE(reason.empty()) << url;
    EXPECT_EQ(reason.find("s3cret"), std::string::npos) << reason;
  }
}

TEST(DatabaseChoice, OptionsAreTakenOutOfTheWords) {
  std::vector<std::string> words{"build", "--database=dbname=shop", "FILE.form", "--schema=front", "forms"};
  DatabaseChoice option;
  EXPECT_EQ(take_database_options(words, option), "");
  EXPECT_EQ(words, (std::vector<std::string>{"build", "FILE.form", "forms"}));
  EXPECT_EQ(option.url, "dbname=shop");
  EXPECT_EQ(option.schema, "front");
}

TEST(DatabaseChoice, ABadAddressIsRefusedAndMasked) {
  std::vector<std::string> words{"--database=mysql://u:hidden@db"};
  DatabaseChoice option;
  const std::string reason = take_database_options(words, option);
  EXPECT_NE(reason, "");
  EXPECT_EQ(reason.find("hidden"), std::string::npos) << reason;
}

TEST(DatabaseChoice, TheSchemaDefaultsToTheDataDirectorysLastFolder) {
  EXPECT_EQ(schema_for_directory("/srv/shop/forms/"), "forms");
  EXPECT_EQ(schema_for_directory("/srv/shop/forms"), "forms");
  EXPECT_EQ(schema_for_directory("/srv/shop/forms/."), "forms");
  EXPECT_EQ(schema_for_directory("/srv/shop/forms/sub/.."), "forms");
  EXPECT_EQ(schema_for_directory("/"), "");

  DatabaseChoice option{"dbname=shop", ""};
  EXPECT_EQ(settle_database_option(option, "forms"), "");
  EXPECT_EQ(option.schema, "forms");
  DatabaseChoice named{"dbname=shop", "front"};
  EXPECT_EQ(settle_database_option(named, "forms"), "");
  EXPECT_EQ(named.schema, "front");
}

TEST(DatabaseChoice, ASchemaTheServerWouldCutOrCannotNameIsRefused) {
  DatabaseChoice root{"dbname=shop", ""};
  EXPECT_NE(settle_database_option(root, ""), "");
  DatabaseChoice long_default{"dbname=shop", ""};
  EXPECT_NE(settle_database_option(long_default, std::string(kMaxSchemaName + 1, 'f')), "");
  DatabaseChoice longest{"dbname=shop", std::string(kMaxSchemaName, 'f')};
  EXPECT_EQ(settle_database_option(longest, "forms"), "");
  DatabaseChoice files_only{"", "front"};
  EXPECT_NE(settle_database_option(files_only, "forms"), "") << "a schema without a server does nothing";
  DatabaseChoice files{"", ""};
  EXPECT_EQ(settle_database_option(files, "forms"), "");
}

}  // namespace
}  // namespace platform

// Link blanks resolved while a copy is filled in: against another form's
// stored copies, against the form's own, and what must stay untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "quorvel/links/links.h"
#include "quorvel/ui/message_numbers.h"
#include "tests/scenarios/copies_fixture.h"

namespace {

using copies_scenarios::CopiesScenario;

// The linked form: a number key, a name key, a street (printed under the
// pull blank's longer width) and a city.
constexpr const char* kCustomerForm =
    "form CUSTOMER\n"
    "blank 1 10 10 \"Number\" L Y Y E\n"
    "blank 2 10 12 \"Name\" L Y Y E\n"
    "blank 3 10 20 \"Street\" L Y N E\n"
    "blank 4 10 20 \"City\" L Y N E\n";

// The linking form: its customer blank links to CUSTOMER's name key; street
// and city are pulled through it; a typed note, whose value lies just after
// the street's, stands for everything else the operator typed.
constexpr const char* kOrderForm =
    "form ORDER\n"
    "blank 1 10 8 \"Order\" L Y Y E\n"
    "blank 2 10 12 \"Customer\" L Y N L CUSTOMER 2,10\n"
    "blank 3 10 8 \"Street\" L Y N P 2,10 3,10\n"
    "blank 4 10 20 \"Note\" L Y N E\n"
    "blank 5 10 20 \"City\" L Y N P 2,10 4,10\n";
enum OrderBlank { kOrder, kCustomer, kStreet, kNote, kCity };

// A stored copy's values: blank position -> value.
using Values = std::map<int, std::string>;

class LinkResolution : public CopiesScenario {
 protected:

  void SetUp() override {
    build(kCustomerForm);
    build(kOrderForm);
  }
  void build(const std::string& text) {
    formtext::BuildResult r = formtext::build_form_text(s.machine().recman(), "", text);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  }

  void use(const std::string& text, const std::string& name) {
    select(text);
    std::memset(q().index.current_form.data(), 0, q().index.current_form.size());
    std::memcpy(q().index.current_form.data(), name.data(), name.size());
    open();
    ASSERT_EQ(q().shell.copy_state, 1);
  }
  void set(int blank, const std::string& v) {
    char* to = q().copy.value(q().blanks[blank].data_offset());
    std::memset(to, 0, static_cast<std::size_t>(q().blanks[blank].length() + 1));
    std::memcpy(to, v.data(), v.size());
  }
  std::string value(int blank) { return q().copy.value(q().blanks[blank].data_offset()); }

  // Stores one copy of the form in use with these values (blank -> value).
  void store(const Values& values, const std::string& stamp = "2612240900") {
    q().copy.clear();
    q().copy.set_stamp(stamp);
    for (const auto& [blank, v] : values) set(blank, v);
    ASSERT_EQ(qv::db_insert(q(), q().index.copies_path), 0);
  }
  void leave() {
    qv::db_close(q(), q().index.copies_path);
    q().shell.copy_state = 0;
  }

  // CUSTOMER with its copies stored, then ORDER in use on a new copy.
  void customers_then_order(const std::vector<Values>& customers, const std::string& order = kOrderForm) {
    use(kCustomerForm, "CUSTOMER");
    for (const Values& c : customers) store(c);
    leave();
    use(order, "ORDER");
  }
  // Names of the open file slots: a resolution leaves none of the linked form's.
  std::vector<std::string> open_slots() {
    std::vector<std::string> names;
    for (const auto& slot : q().files.slots) {
      if (!slot.free()) names.emplace_back(slot.name.data());
    }
    return names;
  }
  bool resolve() {
    bool r = false;
    s.call([&] { r = qv::resolve_link(q(), kCustomer); });
    return r;
  }
};

const std::vector<Values> kCustomers = {
    {{0, "100"}, {1, "ADAMS"}, {2, "1 Elm St"}, {3, "Springfield"}},
    {{0, "200"}, {1, "SMITHERS"}, {2, "742 Evergreen Tce"}, {3, "Shelbyville"}},
    {{0, "300"}, {1, "SMITHSON"}, {2, "9 Oak Ave"}, {3, "Capital City"}},
};

struct PrefixCase {
  std::string name;
  std::string typed;
  bool found;
  std::string customer, street, city;
  friend void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.name; }
};

class LinkPrefix : public LinkResolution, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(LinkPrefix, CompletesTheValueAndFillsThePullsFromTheFirstCopyAtOrAfterIt) {
  const PrefixCase& c = GetParam();
  customers_then_order(kCustomers);
  set(kStreet, "old");
  set(kCity, "old city");
  set(kNote, "keep me");
  set(kCustomer, c.typed);
  EXPECT_EQ(resolve(), c.found);
  EXPECT_EQ(value(kCustomer), c.customer);
  EXPECT_EQ(value(kStreet), c.street);
  EXPECT_EQ(value(kCity), c.city);
  EXPECT_EQ(value(kNote), "keep me");
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkPrefix,
    ::testing::Values(
        // The pull blank is 8 long: the street is cut to it, never run into the city's bytes.
        PrefixCase{"TwoLetters", "SM", true, "SMITHERS", "742 Ever", "Shelbyville"},
        PrefixCase{"TwoLettersInLowerCase", "sm", true, "SMITHERS", "742 Ever", "Shelbyville"},
        PrefixCase{"WholeKey", "SMITHSON", true, "SMITHSON", "9 Oak Av", "Capital City"},
        PrefixCase{"BetweenKeysFindsNothing", "SMITHY", false, "SMITHY", "old", "old city"},
        PrefixCase{"AfterEveryKeyFindsNothing", "ZZ", false, "ZZ", "old", "old city"},
        PrefixCase{"NothingTypedAsksForNothing", "", false, "", "old", "old city"}),
    [](const auto& info) { return info.param.name; });

// A shorter value replaces a longer one whole: "JONES" over "SMITHSON" is
// not "JONESON", in the link blank and in every pull blank.
TEST_F(LinkResolution, AShorterFoundValueLeavesNoTailOfTheOldOne) {
  customers_then_order({{{0, "400"}, {1, "JONES"}, {2, "2 Ash"}, {3, "Ely"}}});
  set(kStreet, "SMITHSON");
  set(kCity, "Capital City");
  set(kCustomer, "jo");
  ASSERT_TRUE(resolve());
  EXPECT_EQ(value(kCustomer), "JONES");
  EXPECT_EQ(value(kStreet), "2 Ash");
  EXPECT_EQ(value(kCity), "Ely");
}

// The default copy holds what new customers start with, not a customer.
TEST_F(LinkResolution, NeverLandsOnTheDefaultCopy) {
  use(kCustomerForm, "CUSTOMER");
  ASSERT_EQ(qv::db_get_equal(q(), q().index.copies_path, 0, qv::kDefaultStamp), 0);
  set(1, "A DEFAULT NAME");
  set(2, "default street");
  ASSERT_EQ(qv::db_update(q(), q().index.copies_path), 0);
  store({{0, "500"}, {1, "ABBOT"}, {2, "3 Fir"}, {3, "Leeds"}});
  leave();
  use(kOrderForm, "ORDER");
  set(kCustomer, "A");
  ASSERT_TRUE(resolve());
  EXPECT_EQ(value(kCustomer), "ABBOT");
  EXPECT_EQ(value(kStreet), "3 Fir");
}

// A pull whose blank is gone from the linked form keeps its value; the
// others are filled.
TEST_F(LinkResolution, APullWhoseBlankIsGoneIsPassedOver) {
  std::string order = kOrderForm;
  order.replace(order.find("P 2,10 3,10"), 11, "P 2,10 7,10");
  customers_then_order(kCustomers, order);
  set(kStreet, "mine");
  set(kCustomer, "ADA");
  ASSERT_TRUE(resolve());
  EXPECT_EQ(value(kStreet), "mine");
  EXPECT_EQ(value(kCity), "Springfield");
}

// The linked layout is kept between links but read again once it changed:
// after CUSTOMER's street moved, the pull that named it has nothing to take.
TEST_F(LinkResolution, AChangedLinkedLayoutIsReadAgain) {
  customers_then_order(kCustomers);
  set(kCustomer, "ADA");
  ASSERT_TRUE(resolve());
  EXPECT_EQ(value(kStreet), "1 Elm St");

  std::string moved = kCustomerForm;
  moved.replace(moved.find("blank 3 10 20"), 13, "blank 6 10 20");
  formtext::BuildOptions force;
  force.force = true;
  ASSERT_TRUE(formtext::build_form_text(s.machine().recman(), "", moved, force).ok);
  set(kStreet, "mine");
  set(kCustomer, "SMITHE");
  ASSERT_TRUE(resolve());
  EXPECT_EQ(value(kCustomer), "SMITHERS");
  EXPECT_EQ(value(kStreet), "mine");
}

// Without a copies database the linked form has nothing to give: the link
// counts as resolved and nothing changes. A link to a blank that is not a
// key of the linked form cannot be followed.
TEST_F(LinkResolution, MissingCopiesChangeNothingAndAMissingKeyFails) {
  use(kOrderForm, "ORDER");
  const std::vector<std::string> before = open_slots();
  set(kCustomer, "SM");
  set(kStreet, "old");
  EXPECT_TRUE(resolve());
  EXPECT_EQ(value(kCustomer), "SM");
  EXPECT_EQ(value(kStreet), "old");
  EXPECT_EQ(open_slots(), before);

  // Nor when the linked form has no layout at all.
  s.machine().fs().remove("CUSTOMER.FEL");
  EXPECT_FALSE(resolve());
  EXPECT_EQ(open_slots(), before);

  leave();
  std::string order = kOrderForm;
  order.replace(order.find("CUSTOMER 2,10"), 13, "CUSTOMER 3,10");
  customers_then_order(kCustomers, order);
  set(kCustomer, "SM");
  EXPECT_FALSE(resolve());
  EXPECT_EQ(value(kCustomer), "SM");
}

// Reading the other form's copies happens on blocks of their own: the copy
// being edited is still the one Save updates, and no copy is added.
TEST_F(LinkResolution, ALinkToAnotherFormLeavesThisFormWhereItStood) {
  customers_then_order(kCustomers);
  store({{kOrder, "A-1"}, {kCustomer, "ADAMS"}});
  store({{kOrder, "A-2"}, {kCustomer, "SMITHERS"}});
  ASSERT_EQ(qv::db_get_equal(q(), q().index.copies_path, 1, "A-1"), 0);
  q().shell.copy_state = 2;
  set(kCustomer, "smithe");
  ASSERT_TRUE(resolve());
  run(qv::save_copy);
  EXPECT_EQ(stored_records(), 3u);
  ASSERT_EQ(qv::db_get_equal(q(), q().index.copies_path, 1, "A-1"), 0);
  EXPECT_EQ(value(kCustomer), "SMITHERS");
  EXPECT_EQ(value(kStreet), "742 Ever");
  ASSERT_EQ(qv::db_get_equal(q(), q().index.copies_path, 1, "A-2"), 0);
  EXPECT_EQ(value(kStreet), "");
}

// A form that links to itself: only an exact key is found (ignoring case),
// the copy being edited keeps its other values, Save updates that copy and
// Next goes on from it along the key it followed before.
constexpr const char* kSelfForm =
    "form SELF\n"
    "blank 1 10 8 \"Code\" L Y Y E\n"
    "blank 2 10 12 \"Parent\" L Y N L SELF 1,10\n"
    "blank 3 10 20 \"Parent name\" L Y N P 2,10 4,10\n"
    "blank 4 10 20 \"Name\" L Y N E\n";
enum SelfBlank { kCode, kParent, kParentName, kName };

TEST_F(LinkResolution, ALinkToTheSameFormFindsOnlyAnExactKeyAndKeepsTheCopyBeingEdited) {
  use(kSelfForm, "SELF");
  store({{kCode, "A"}, {kName, "Alpha"}});
  store({{kCode, "B"}, {kName, "Bravo"}});
  store({{kCode, "C"}, {kName, "Charlie"}});
  ASSERT_EQ(qv::db_get_first(q(), q().index.copies_path, 1), 0);
  ASSERT_EQ(qv::db_get_next(q(), q().index.copies_path), 0);  // past the default copy
  ASSERT_EQ(value(kCode), "A");
  q().shell.copy_state = 2;

  set(kParent, "c");
  EXPECT_TRUE(resolve());
  EXPECT_EQ(value(kParent), "C");
  EXPECT_EQ(value(kParentName), "Charlie");
  EXPECT_EQ(value(kName), "Alpha");
  set(kParent, "CH");
  EXPECT_FALSE(resolve());
  EXPECT_EQ(value(kParentName), "Charlie");
  EXPECT_EQ(value(kName), "Alpha");

  run(qv::save_copy);
  EXPECT_EQ(value(kCode), "A");
  EXPECT_EQ(value(kParentName), "Charlie");
  ASSERT_EQ(qv::db_get_next(q(), q().index.copies_path), 0);
  EXPECT_EQ(value(kCode), "B");

  std::vector<std::string> stored;
  for (int16_t st = qv::db_get_first(q(), q().index.copies_path, 1); st == 0;
       st = qv::db_get_next(q(), q().index.copies_path)) {
    if (!q().copy.holds_default_copy()) stored.push_back(value(kCode) + " " + value(kName) + " " + value(kParentName));
  }
  EXPECT_EQ(stored, (std::vector<std::string>{"A Alpha Charlie", "B Bravo ", "C Charlie "}));
}

TEST_F(LinkResolution, ALinkToTheSameFormWhoseKeyIsGoneSaysSo) {
  std::string self = kSelfForm;
  self.replace(self.find("SELF 1,10"), 9, "SELF 4,10");
  use(self, "SELF");
  set(kParent, "A");
  capture_message();
  s.keys("Enter");
  EXPECT_FALSE(resolve());
  EXPECT_TRUE(copies_scenarios::shows(message_seen, "Unable to find link !!! Re-establish link in form layout mode."))
      << message_seen;
}

}  // namespace

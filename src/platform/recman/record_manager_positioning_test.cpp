// Next and Previous after every kind of positioning operation, into, out of
// and through a group of duplicates: the chain visits every record once, in
// order, whatever the caller leaves in its buffers between calls.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/recman/recman_test_support.h"
#include "platform/recman/record_manager.h"

namespace platform {
namespace {

using namespace recman_test;
namespace op = recman_op;
namespace st = recman_status;

// Records of 24 bytes: key 0 is the first 4 bytes (duplicates, modifiable),
// a label follows at 8.
constexpr uint16_t kLen = 24;
constexpr size_t kLabelAt = 8;

using Labels = std::vector<std::string>;

// A file of seven records on one backend, driven through a single handle. In key order they read
// zero, id01 to id05, bbbb; the chains in kCases are slices of that order, changed by whatever the
// case itself writes.
class Positioning {
 public:
  // gtest's ASSERT macros cannot be used in a constructor, so a failed step here is reported and
  // the filling goes on.
  explicit Positioning(Backend backend) : fs_(dir_.path), db_(backend), rm_(fs_, db_.choice), h(rm_) {
    EXPECT_EQ(create_file(rm_, "P.DAT", make_definition(kLen, {{1, 4, kDup | kMod}})), st::kSuccess);
    EXPECT_EQ(h.open("P.DAT"), st::kSuccess);
    // The group is inserted around its neighbours, so physical order is not key order.
    for (auto [key, label] : {std::pair{"AAAA", "id01"}, {"BBBB", "bbbb"}, {"AAAA", "id02"}, {"0000", "zero"},
                              {"AAAA", "id03"}, {"AAAA", "id04"}, {"AAAA", "id05"}}) {
      put(key, label);
      EXPECT_EQ(h.call(op::kInsert), st::kSuccess) << label;
      EXPECT_EQ(h.call(op::kGetPosition), st::kSuccess);
      // Get Position puts the record's four-byte position at the start of the data buffer, over
      // the key, so put has to fill the buffer afresh for the next record.
      positions[label].assign(h.data.begin(), h.data.begin() + 4);
    }
  }

  void put(const std::string& key, const std::string& label) {
    // Clearing first keeps the tail of an older label out: "one" written over "id05" would
    // otherwise read back as "one5".
    std::fill(h.data.begin(), h.data.end(), 0);
    std::copy(key.begin(), key.end(), h.data.begin());
    std::copy(label.begin(), label.end(), h.data.begin() + kLabelAt);
  }
  std::string label() const {
    const char* at = reinterpret_cast<const char*>(h.data.data() + kLabelAt);
    return std::string(at, strnlen(at, kLen - kLabelAt));
  }
  int16_t get(uint16_t operation, const std::string& key) { return h.get(operation, 0, key); }
  int16_t direct(const std::string& label) {
    // The position goes in where the record comes out, at the start of the data buffer. A label
    // that is not in positions would ask for position 0.
    std::fill(h.data.begin(), h.data.end(), 0);
    std::copy(positions[label].begin(), positions[label].end(), h.data.begin());
    return h.call(op::kGetDirect, 0);
  }
  // Overwrites both buffers with something that looks like keys of the file:
  // Next and Previous must take their place from the position block only.
  void scribble() {
    static const char* const patterns[] = {"AAAA", "0000", "BBBB", "\xFF\xFF\xFF\xFF", "AAA"};
    // The counter runs on across calls, so consecutive calls leave different bytes: all 'A', then
    // all '0', then all 'B', then all 0xFF. A Next that took its key from a buffer would start
    // from the wrong place.
    const std::string p = patterns[scribbles_++ % 5];
    for (size_t i = 0; i < h.data.size(); ++i) h.data[i] = uint8_t(p[i % p.size()]);
    for (size_t i = 0; i < h.key.size(); ++i) h.key[i] = uint8_t(p[(i + 1) % p.size()]);
  }
  // Labels met moving on with Next (or Previous) until the end of the file.
  Labels chain(bool forward) {
    Labels seen;
    for (;;) {
      scribble();
      int16_t s = h.call(forward ? op::kGetNext : op::kGetPrevious);
      if (s != st::kSuccess) {
        // Any status but success ends the walk, yet only the end of the file is a proper end;
        // another status fails the test here even if the labels so far match.
        EXPECT_EQ(s, st::kEndOfFile);
        return seen;
      }
      seen.push_back(label());
      // With at most eight records in the file, 21 labels mean the walk goes round in circles; it
      // stops there and the comparison with the expected chain fails.
      if (seen.size() > 20) return seen;
    }
  }

 private:
  ScratchDir dir_;
  DosFs fs_;
  TestDatabase db_;
  RecordManager rm_;
  unsigned scribbles_ = 0;

 public:
  Handle h;
  // Written by step and left alone by erase, so after a Delete it still names the record that was
  // deleted.
  std::string stood_on;
  std::map<std::string, std::vector<uint8_t>> positions;
};

struct Case {
  const char* name;
  std::function<void(Positioning&)> enter;  // positions the block; asserts its own steps
  const char* entered;                      // the record the last step read or wrote
  Labels next, previous;                    // the chains from there
};

// One step of entering: it succeeds; what it left in the data buffer is
// noted before the buffers are scribbled over.
void step(Positioning& p, int16_t status) {
  // The operation ran while the arguments were evaluated, so its outcome is already in the data
  // buffer. The label has to be read before scribble wipes it.
  EXPECT_EQ(status, st::kSuccess);
  p.stood_on = p.label();
  p.scribble();
}
// A Delete: the block keeps its place, where the deleted record stood.
void erase(Positioning& p) {
  EXPECT_EQ(p.h.call(op::kDelete), st::kSuccess);
  p.scribble();
}

// kCases copies these two lists while it is initialised, so they have to stay defined above it.
const Labels kAfterGroup{"bbbb"};
const Labels kBeforeGroup{"zero"};

const Case kCases[] = {
    {"GetEqualEntersTheGroupAtItsFirst", [](Positioning& p) { step(p, p.get(op::kGetEqual, "AAAA")); }, "id01",
     {"id02", "id03", "id04", "id05", "bbbb"}, kBeforeGroup},
    {"GetEqualBeforeTheGroup", [](Positioning& p) { step(p, p.get(op::kGetEqual, "0000")); }, "zero",
     {"id01", "id02", "id03", "id04", "id05", "bbbb"}, {}},
    {"GetEqualAfterTheGroup", [](Positioning& p) { step(p, p.get(op::kGetEqual, "BBBB")); }, "bbbb", {},
     {"id05", "id04", "id03", "id02", "id01", "zero"}},
    {"GetFirst", [](Positioning& p) { step(p, p.h.call(op::kGetFirst)); }, "zero",
     {"id01", "id02", "id03", "id04", "id05", "bbbb"}, {}},
    {"GetLast", [](Positioning& p) { step(p, p.h.call(op::kGetLast)); }, "bbbb", {},
     {"id05", "id04", "id03", "id02", "id01", "zero"}},
    {"GetGreaterEntersTheGroupFromBefore", [](Positioning& p) { step(p, p.get(op::kGetGreater, "0000")); },
     "id01", {"id02", "id03", "id04", "id05", "bbbb"}, kBeforeGroup},
    {"GetGreaterLeavesTheGroup", [](Positioning& p) { step(p, p.get(op::kGetGreater, "AAAA")); }, "bbbb", {},
     {"id05", "id04", "id03", "id02", "id01", "zero"}},
    {"GetGreaterOrEqualEntersTheGroup", [](Positioning& p) { step(p, p.get(op::kGetGreaterOrEqual, "AAAA")); },
     "id01", {"id02", "id03", "id04", "id05", "bbbb"}, kBeforeGroup},
    {"GetLessOrEqualEntersTheGroupAtItsLast",
     [](Positioning& p) { step(p, p.get(op::kGetLessOrEqual, "AAAA")); }, "id05", kAfterGroup,
     {"id04", "id03", "id02", "id01", "zero"}},
    {"GetDirectInsideTheGroup", [](Positioning& p) { step(p, p.direct("id03")); }, "id03",
     {"id04", "id05", "bbbb"}, {"id02", "id01", "zero"}},
    {"InsertJoinsTheEndOfTheGroup",
     [](Positioning& p) {
       p.put("AAAA", "id06");
       step(p, p.h.call(op::kInsert));
     },
     "id06", kAfterGroup, {"id05", "id04", "id03", "id02", "id01", "zero"}},
    {"InsertBeforeTheGroup",
     [](Positioning& p) {
       p.put("0001", "one");
       step(p, p.h.call(op::kInsert));
     },
     "one", {"id01", "id02", "id03", "id04", "id05", "bbbb"}, {"zero"}},
    {"InsertAfterTheGroup",
     [](Positioning& p) {
       p.put("AZZZ", "azzz");
       step(p, p.h.call(op::kInsert));
     },
     "azzz", {"bbbb"}, {"id05", "id04", "id03", "id02", "id01", "zero"}},
    {"UpdateInsideTheGroupKeepsItsPlace",
     [](Positioning& p) {
       step(p, p.direct("id03"));
       // step has scribbled over the record it read, so the whole record is built again before
       // Update. The key is unchanged and id03 stays between id02 and id04; treated as a new
       // duplicate it would land behind id05.
       p.put("AAAA", "id03");
       step(p, p.h.call(op::kUpdate));
     },
     "id03", {"id04", "id05", "bbbb"}, {"id02", "id01", "zero"}},
    {"UpdateMovesARecordToTheEndOfTheGroup",
     [](Positioning& p) {
       step(p, p.get(op::kGetEqual, "BBBB"));
       // bbbb trades its key for the group's and goes behind id05. Nothing sorts after the group
       // any more, so Next meets the end of the file straight away.
       p.put("AAAA", "bbbb");
       step(p, p.h.call(op::kUpdate));
     },
     "bbbb", {}, {"id05", "id04", "id03", "id02", "id01", "zero"}},
    {"UpdateMovesARecordOutOfTheGroup",
     [](Positioning& p) {
       step(p, p.direct("id03"));
       // id03 now shares the key of zero and follows it as the newer duplicate. Next goes from
       // there to id01, and later straight from id02 to id04.
       p.put("0000", "id03");
       step(p, p.h.call(op::kUpdate));
     },
     "id03", {"id01", "id02", "id04", "id05", "bbbb"}, {"zero"}},
    {"DeleteInsideTheGroup",
     [](Positioning& p) {
       step(p, p.direct("id03"));
       erase(p);
     },
     "id03", {"id04", "id05", "bbbb"}, {"id02", "id01", "zero"}},
    {"DeleteTheLastOfTheGroup",
     [](Positioning& p) {
       step(p, p.get(op::kGetLessOrEqual, "AAAA"));
       erase(p);
     },
     "id05", kAfterGroup, {"id04", "id03", "id02", "id01", "zero"}},
    {"DeleteTheFirstOfTheGroup",
     [](Positioning& p) {
       step(p, p.get(op::kGetEqual, "AAAA"));
       erase(p);
     },
     "id01", {"id02", "id03", "id04", "id05", "bbbb"}, kBeforeGroup},
    {"NextThenPreviousInsideTheGroup",
     [](Positioning& p) {
       step(p, p.get(op::kGetEqual, "AAAA"));
       step(p, p.h.call(op::kGetNext));
       step(p, p.h.call(op::kGetNext));
     },
     "id03", {"id04", "id05", "bbbb"}, {"id02", "id01", "zero"}},
    {"PreviousThenNextInsideTheGroup",
     [](Positioning& p) {
       // The two Previous calls go from bbbb to id05 and id04, so the Next walk turns round inside
       // the group and has to meet id05 again.
       step(p, p.get(op::kGetEqual, "BBBB"));
       step(p, p.h.call(op::kGetPrevious));
       step(p, p.h.call(op::kGetPrevious));
     },
     "id04", {"id05", "bbbb"}, {"id03", "id02", "id01", "zero"}},
};

struct Walk {
  const Case* c;
  bool forward;
  Backend backend;
};
void PrintTo(const Walk& w, std::ostream* os) { *os << w.c->name << (w.forward ? " Next" : " Previous"); }

class PositioningChain : public ::testing::TestWithParam<Walk> {
 protected:
  // gtest leaves the body out when SetUp skips or fails fatally, so the file is built only on a
  // backend that passed this check.
  void SetUp() override { TestDatabase(GetParam().backend).require(); }
};

TEST_P(PositioningChain, VisitsEveryRecordOnceInOrder) {
  const Walk& w = GetParam();
  Positioning p(w.backend);
  w.c->enter(p);
  EXPECT_EQ(p.stood_on, w.c->entered);
  EXPECT_EQ(p.chain(w.forward), w.forward ? w.c->next : w.c->previous);
}

std::vector<Walk> all_walks() {
  std::vector<Walk> walks;
  for (Backend b : {Backend::kSqlite, Backend::kPostgres}) {
    // Taken by reference because each walk keeps the address, and that of a loop copy would
    // dangle. The 21 cases give 84 walks: two directions on two backends.
    for (const Case& c : kCases) {
      walks.push_back({&c, true, b});
      walks.push_back({&c, false, b});
    }
  }
  return walks;
}

INSTANTIATE_TEST_SUITE_P(Duplicates, PositioningChain, ::testing::ValuesIn(all_walks()),
                         [](const auto& info) {
                           // Gives names such as GetFirst_Next_sqlite; direction and backend keep
                           // the four walks of one case apart.
                           return std::string(info.param.c->name) + (info.param.forward ? "_Next" : "_Previous") +
                                  (info.param.backend == Backend::kSqlite ? "_sqlite" : "_postgresql");
                         });

}  // namespace
}  // namespace platform

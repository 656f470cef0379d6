#pragma once
// A pick list's fetch routine over a record-manager file (the forms of the
// form index, the blanks of a layout database).
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace qv {

struct Quorvel;

// The caller opens the file (db_open) with `record` as its data buffer and
// closes it after the list. The items are the records of key `key_number` in
// key order that `accept` admits (every record when none is given), each
// shown as text(record). After every fetch the buffer holds the current
// item's record, so after a choice it holds the chosen one. Record-manager
// errors come back as the negated status; the end of the file is no item.
// Hand it to a PickList as std::ref(fetch).
class FilePickFetch {
 public:
  using RecordText = std::function<std::string(std::span<const uint8_t> record)>;
  using RecordFilter = std::function<bool(std::span<const uint8_t> record)>;

  FilePickFetch(Quorvel& q, std::string name, int16_t key_number, std::span<const uint8_t> record,
                RecordText text, RecordFilter accept = {});

  std::optional<std::string> operator()(int direction, int16_t& status);

 private:
  bool admitted() const { return !accept_ || accept_(record_); }
  int16_t move(bool forward);
  // Goes on from a read that gave `st` past the records the filter rejects.
  int16_t skip_rejected(int16_t st, bool forward, int& skipped);
  std::optional<std::string> first_or_last(bool first, int16_t& status);
  std::optional<std::string> step(bool forward, int16_t& status);

  Quorvel& q_;
  std::string name_;
  int16_t key_number_;
  std::span<const uint8_t> record_;
  RecordText text_;
  RecordFilter accept_;
  bool current_ = false;  // the buffer holds an item's record and the file stands on it
};

}  // namespace qv

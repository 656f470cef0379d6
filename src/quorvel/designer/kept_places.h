#pragma once
// Whether a changed layout can keep the form's stored copies, and how: the
// blanks that keep their bytes, the ones placed again at the end of the
// record and the update each stored copy then needs. Nothing here touches
// the program's state.
#include <cstdint>
#include <span>
#include <vector>

#include "records/blank_record.h"

namespace qv {

struct BlankTable;

// What the copies database says of itself (its Stat answer).
struct StoredCopiesFile {
  int record_length = 0;
  uint32_t record_count = 0;
  struct Key {
    uint16_t position;  // from 1
    uint16_t length;
  };
  std::vector<Key> value_keys;  // keys 1, 2, ...: key 0, the stamp, left out
};
// Reads a Stat answer of the copies database.
StoredCopiesFile read_copies_stat(std::span<const uint8_t> stat_answer);

// One area of every stored copy to rewrite: the value at `from` (a stored
// blank's area of `from_length` + 1 bytes) moved to `to`, cut to `to_length`
// characters; `from` 0 means the area is cleared.
struct ValueMove {
  uint16_t from = 0;
  int16_t from_length = 0;
  uint16_t to = 0;
  int16_t to_length = 0;
};

struct KeptPlaces {
  bool keeps = false;              // the copies can stay; else they must be created again
  std::vector<uint16_t> offsets;   // the new data_offset of every blank in table order
  std::vector<ValueMove> moves;    // applied to every stored copy (empty: no update pass)
};

// `stored` is the layout the copies were made for (the layout database on
// disk). A blank keeps its bytes when a stored blank had the same place and
// length; any other non-key blank is placed after every area in use and gets
// its old value moved there (its length changed) or a cleared area (it is
// new). The copies cannot stay when a key blank would need a new place, a
// blank does not fit in the record, or the layout's key blanks are not the
// file's keys.
KeptPlaces plan_kept_places(const BlankTable& table, std::span<const records::BlankRecord> stored,
                            const StoredCopiesFile& file);

// Rewrites one copy record (`record`, the stored bytes) for the moves.
void apply_value_moves(std::span<uint8_t> record, std::span<const ValueMove> moves);

}  // namespace qv

#pragma once
// The blank table: the layout of the current form in memory, 600 slots of
// BlankRecord sorted by row and column and ended by a slot of length -1.
#include <array>
#include <cstdint>
#include <span>

#include "records/blank_record.h"

namespace qv {

constexpr int kBlankSlots = 600;
constexpr int kMaxBlanks = 599;

struct BlankTable {
  std::array<records::BlankRecord, kBlankSlots> slots{};
  int16_t blank_count = 0;
  bool layout_modified = false;

  records::BlankRecord& operator[](int i) { return slots[static_cast<std::size_t>(i)]; }
  const records::BlankRecord& operator[](int i) const { return slots[static_cast<std::size_t>(i)]; }
};

// The blanks in use are the slots before the end marker (every slot when no
// slot holds it). Walk them by record or, where the position matters, by
// position:
//   for (auto& blank : used_blanks(table)) ...
//   for (int i : used_blank_positions(table)) ... table[i] ...
int used_blank_count(const BlankTable& table);
std::span<records::BlankRecord> used_blanks(BlankTable& table);
std::span<const records::BlankRecord> used_blanks(const BlankTable& table);

// The positions 0 to end - 1, for a range-for.
struct PositionRange {
  struct Iterator {
    int position;
    int operator*() const { return position; }
    Iterator& operator++() {
      ++position;
      return *this;
    }
    bool operator==(const Iterator&) const = default;
  };
  int end_position;
  Iterator begin() const { return {0}; }
  Iterator end() const { return {end_position}; }
};
inline PositionRange used_blank_positions(const BlankTable& table) { return {used_blank_count(table)}; }

// Every field of every slot but the reference area and screen_mark set to 0;
// slot 0 becomes the end marker and blank_count 0.
void clear_table(BlankTable& table);
// The first blank whose blank_id equals `id`, or -1.
int find_by_id(const BlankTable& table, const records::BlankId& id);
// Marks slot `blank_count` as the end of the table (length -1).
void set_end_marker(BlankTable& table);
// Puts `blanks` (the first kMaxBlanks of them at most) into the first slots,
// in their order, with the end marker after them.
void load_blanks(BlankTable& table, std::span<const records::BlankRecord> blanks);

// A new blank at (row, column) with the defaults of a fresh definition: empty
// name, type "L", printed, not a key, keyboard origin, reference area zero.
void init_new_blank(records::BlankRecord& blank, uint16_t row, uint16_t column);

// `blank` takes over `chosen`'s name, type and length (a link, pull or
// duplicate set-up chose it); its place and references stay.
void take_over_definition(records::BlankRecord& blank, const records::BlankRecord& chosen);

bool is_key_blank(const records::BlankRecord& blank);
// Gives every key blank whose key_number is 0 the next number 1, 2, ... in
// table order; numbers already assigned stay.
void number_key_blanks(BlankTable& table);
// The place of the key blank at `position` among the key blanks of the table
// in table order, counting from 1; 0 when it is not a key blank.
int key_ordinal(const BlankTable& table, int position);

}  // namespace qv

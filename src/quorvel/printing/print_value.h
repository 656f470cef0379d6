#pragma once
// The print position while one copy is printed, and a blank's value sent
// the way the paper form wants it.
#include <cstdint>
#include <string_view>

#include "records/blank_record.h"

namespace qv {

struct Quorvel;

struct Printhead {
  Quorvel& q;
  int line = 1;
  int column = 1;

  void byte(uint8_t b);
  void blanks(int n);
  void new_line();  // CR LF; the column goes back to `first_column`
  int first_column = 1;
};

// The top margin of the printer configuration: that many line feeds down,
// or reverse line feeds up when it is negative.
void send_top_margin(Printhead& head);

// True when the operator pressed Esc (a waiting key is read to see).
bool esc_waiting(Quorvel& q);

// The value at `offset` of the copy buffer: at most `max` characters, never
// past the end of the buffer.
std::string_view copy_value(const Quorvel& q, uint16_t offset, int max);

// Mode 0: "X" for every character; mode 1 the value justified by the blank's
// type (R and N right, C centred, L and T left-aligned and filled to the
// length, D as month/day/year). `fill_justified` also fills R, N and C
// values with blanks to the blank's length.
void print_value(Printhead& head, const Quorvel& q, const records::BlankRecord& blank, int mode,
                 bool fill_justified = false);

}  // namespace qv

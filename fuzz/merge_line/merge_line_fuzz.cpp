// One merge file through the line reader and the field parser, on a form of
// every kind of field. No value may reach past its blank's bytes, and every
// line read must write out as a line that reads back to the same values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "quorvel/entry/entry_state.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/merge/merge_file.h"
#include "quorvel/merge/merge_line.h"

namespace {

struct Form {
  qv::BlankTable table;
  std::vector<int16_t> order;
  Form() {
    const struct {
      char type, origin;
      int length;
    } blanks[] = {{'L', 'E', 10}, {'N', 'E', 6}, {'D', 'E', 8}, {'R', 'E', 1}, {'N', 'C', 12}, {'C', 'E', 3}, {'T', 'E', 8}};
    int offset = qv::kFirstValueOffset;
    for (const auto& b : blanks) {
      const int i = table.blank_count;
      qv::init_new_blank(table[i], static_cast<uint16_t>(i + 1), 1);
      table[i].set_type(static_cast<uint8_t>(b.type));
      table[i].set_origin(static_cast<uint8_t>(b.origin));
      table[i].set_length(static_cast<int16_t>(b.length));
      table[i].set_data_offset(static_cast<uint16_t>(offset));
      offset += b.length + 2;  // a guard byte after each value's NUL
      order.push_back(static_cast<int16_t>(i));
      table.blank_count = static_cast<int16_t>(i + 1);
    }
    qv::set_end_marker(table);
  }
  std::vector<std::string> values(const qv::CopyBuffer& c) const {
    std::vector<std::string> out;
    for (int16_t i : order) {
      const char* v = c.value(table[i].data_offset());
      out.emplace_back(v, strnlen(v, static_cast<std::size_t>(table[i].length())));
    }
    return out;
  }
};

// Bytes of the buffer no field may touch: the stamp, the guard bytes, the rest.
bool only_values_changed(const Form& f, const qv::CopyBuffer& before, const qv::CopyBuffer& after) {
  std::vector<bool> value(before.bytes.size(), false);
  for (int16_t i : f.order) {
    const auto& b = f.table[i];
    for (int k = 0; k <= b.length(); ++k) value[b.data_offset() + static_cast<std::size_t>(k)] = true;
  }
  for (std::size_t k = 0; k < value.size(); ++k) {
    if (!value[k] && before.bytes[k] != after.bytes[k]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto form = std::make_unique<Form>();
  if (size == 0) return 0;
  std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (f == nullptr) return 0;
  qv::MergeLine line;
  for (qv::LineRead r; (r = qv::read_merge_file_line(f, line)) != qv::LineRead::kEnd;) {
    if (r == qv::LineRead::kTooLong) continue;
    if (line.text.size() > qv::kMaxMergeLine) std::abort();
    qv::CopyBuffer copy;
    copy.bytes.fill(0x5A);
    for (int16_t i : form->order) std::memset(copy.value(form->table[i].data_offset()), 0, static_cast<std::size_t>(form->table[i].length()) + 1);
    const qv::CopyBuffer before = copy;
    const auto error = qv::read_merge_line(line.text, line.ended_by_line_end, form->table, form->order, copy);
    if (!only_values_changed(*form, before, copy)) std::abort();
    if (error) continue;
    std::string out;
    qv::write_merge_line(form->table, form->order, copy, out);
    qv::CopyBuffer again = before;
    if (qv::read_merge_line(out, true, form->table, form->order, again)) std::abort();
    if (form->values(again) != form->values(copy)) std::abort();
  }
  std::fclose(f);
  return 0;
}

#pragma once
// The copy buffer and the state of data entry.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace qv {

constexpr int kCopyBufferSize = 4096;
constexpr int kCopyRecordSize = 3898;
constexpr int kCopyStampSize = 12;
constexpr int kFirstValueOffset = 12;
// The stamp of the form's default copy, whose values pre-fill every new copy.
constexpr const char* kDefaultStamp = "DEFAULT";

struct CopyBuffer {
  std::array<uint8_t, kCopyBufferSize> bytes{};

  uint8_t* data() { return bytes.data(); }
  // The copy stamp: "YYMMDDhh:mm", "DEFAULT", or empty for a never-saved copy.
  std::string stamp() const {
    return std::string(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), kCopyStampSize));
  }
  void set_stamp(const std::string& s) {
    std::memset(bytes.data(), 0, kCopyStampSize);
    std::memcpy(bytes.data(), s.data(), std::min<std::size_t>(s.size(), kCopyStampSize - 1));
  }
  void clear() { bytes.fill(0); }
  // The default copy's stamp is the only one that begins with a letter.
  bool holds_default_copy() const { return bytes[0] == 'D'; }
  char* value(uint16_t data_offset) { return reinterpret_cast<char*>(bytes.data() + data_offset); }
  const char* value(uint16_t data_offset) const { return reinterpret_cast<const char*>(bytes.data() + data_offset); }
};

// Bytes offset .. offset + length - 1 of a copy that a pattern fixes.
struct PatternRun {
  uint16_t offset = 0;
  uint16_t length = 0;
};

constexpr int kMaxPageMarks = 99;

struct PageMark {
  int16_t top_row = -1;
  int16_t left_col = 0;
  int16_t first_entry = 0;
};

struct EntryState {
  bool display_only = false;
  bool auto_transfer = true;
  bool pattern_entry = false;
  // The locate pattern of the last Wildcard: bytes 11 on, NUL where anything matches.
  std::array<uint8_t, kCopyBufferSize> locate_pattern{};
  // The same pattern as the runs of bytes that must match, made once when
  // the pattern is taken so that a search compares only those bytes.
  std::array<PatternRun, kCopyBufferSize / 2> locate_runs{};
  int16_t locate_run_count = 0;
  // Custom entry screen: entry positions 1..entry_count name blank slots.
  std::array<int16_t, 600> entry_order{};
  int16_t entry_count = 0;
  std::array<PageMark, kMaxPageMarks + 1> page_table{};
  int16_t page_count = 0;
  int16_t current_page = 0;
  int16_t view_top = 0;
  int16_t view_left = 0;
  // Set by the custom entry screen while it runs: values are then drawn at
  // the blanks' custom-screen places instead of the list screen's rows.
  bool custom_screen_active = false;
  // List screen: the blank shown on row 2 and the blank being edited.
  int16_t list_first = 0;
  int16_t list_current = 0;
};

}  // namespace qv

#pragma once
// The HELP.IDX record: a topic's name (key 0), the topics PgDn and PgUp chain
// to, and where its lines stand in HELP.TXT. Little-endian, at these offsets.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace qv {

namespace help_record {
constexpr std::size_t kSize = 56;        // the record as read; fields end at 42
constexpr std::size_t kNameSize = 12;    // 11 characters, NUL-padded
constexpr std::size_t kTopic = 0, kNext = 12, kPrevious = 24, kPosition = 36, kLineCount = 40;
constexpr std::size_t kFieldsEnd = kLineCount + 2;
static_assert(kNext == kTopic + kNameSize && kPrevious == kNext + kNameSize && kPosition == kPrevious + kNameSize);
static_assert(kFieldsEnd <= kSize);
constexpr std::size_t kMaxNameLength = kNameSize - 1;
}  // namespace help_record

struct HelpRecordFields {
  std::string topic;
  std::string next;      // empty: no next topic
  std::string previous;  // empty: no previous topic
  int32_t position = 0;  // byte position of the first line in HELP.TXT
  int16_t line_count = 0;
};

namespace help_record_detail {
inline std::string name_at(std::span<const uint8_t, help_record::kSize> r, std::size_t at) {
  const char* p = reinterpret_cast<const char*>(r.data() + at);
  return std::string(p, strnlen(p, help_record::kMaxNameLength));
}
inline void put_name(std::span<uint8_t, help_record::kSize> r, std::size_t at, std::string_view name) {
  std::fill_n(r.data() + at, help_record::kNameSize, uint8_t{0});
  std::copy_n(name.data(), std::min(name.size(), help_record::kMaxNameLength), r.data() + at);
}
}  // namespace help_record_detail

inline HelpRecordFields read_help_record(std::span<const uint8_t, help_record::kSize> r) {
  using help_record_detail::name_at;
  HelpRecordFields f;
  f.topic = name_at(r, help_record::kTopic);
  f.next = name_at(r, help_record::kNext);
  f.previous = name_at(r, help_record::kPrevious);
  uint32_t pos = 0;
  for (std::size_t i = 0; i < 4; ++i) pos |= static_cast<uint32_t>(r[help_record::kPosition + i]) << (8 * i);
  f.position = static_cast<int32_t>(pos);
  f.line_count = static_cast<int16_t>(r[help_record::kLineCount] | (r[help_record::kLineCount + 1] << 8));
  return f;
}

inline void write_help_record(std::span<uint8_t, help_record::kSize> r, const HelpRecordFields& f) {
  using help_record_detail::put_name;
  std::fill(r.begin(), r.end(), uint8_t{0});
  put_name(r, help_record::kTopic, f.topic);
  put_name(r, help_record::kNext, f.next);
  put_name(r, help_record::kPrevious, f.previous);
  const auto pos = static_cast<uint32_t>(f.position);
  for (std::size_t i = 0; i < 4; ++i) r[help_record::kPosition + i] = static_cast<uint8_t>(pos >> (8 * i));
  const auto count = static_cast<uint16_t>(f.line_count);
  r[help_record::kLineCount] = static_cast<uint8_t>(count);
  r[help_record::kLineCount + 1] = static_cast<uint8_t>(count >> 8);
}

}  // namespace qv

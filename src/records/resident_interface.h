#pragma once
// The shared memory segment of the resident print formatter: the interface
// block at its start and the areas it points to. Each "pointer" of the block
// is a 32-bit offset into the segment; both programs check every area against
// the segment's size before they touch it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "records/blank_record.h"
#include "records/byte_record.h"
#include "records/form_index_record.h"
#include "records/settings_block.h"

namespace records {

// The areas, in the order of their pointers in the block.
enum class ResidentArea : std::size_t {
  layout = 0,       // 600 blank records of 90 bytes: the form's blanks, then an end record
  form_record = 1,  // the form's 70-byte catalog record
  form_name = 2,    // 9 bytes, NUL-terminated
  hot_key_mask = 3, // 16 bits
  hot_key_name = 4, // 20 bytes, NUL-terminated
  settings = 5,     // the 148-byte settings block
  capture_status = 6,  // 16 bits: 0 off, 1 on
  host_active = 7,     // 16 bits: 1 while a quorvel runs
};

constexpr std::size_t kResidentAreaCount = 8;
constexpr std::size_t kLayoutRecords = 600;
constexpr std::size_t kHotKeyNameSize = 20;

constexpr std::array<std::size_t, kResidentAreaCount> kResidentAreaSizes = {
    kLayoutRecords * BlankRecord::kSize, FormIndexRecord::kSize, 9, 2, kHotKeyNameSize, SettingsBlock::kSize, 2, 2};

static_assert(kResidentAreaSizes[0] == 54000);
static_assert(kResidentAreaSizes[1] == 70 && kResidentAreaSizes[5] == 148);

struct ResidentInterfaceBlock : ByteRecord<32> {
  uint32_t offset(ResidentArea a) const {
    const std::size_t at = static_cast<std::size_t>(a) * 4;
    return static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16);
  }
  void set_offset(ResidentArea a, uint32_t v) {
    const std::size_t at = static_cast<std::size_t>(a) * 4;
    set_u16(at, static_cast<uint16_t>(v & 0xFFFF));
    set_u16(at + 2, static_cast<uint16_t>(v >> 16));
  }
};

static_assert(sizeof(ResidentInterfaceBlock) == 32);

// Where kelix places the areas: one after another behind the block, each on
// an 8-byte boundary, and the segment's size rounded up to whole pages.
constexpr uint32_t resident_area_offset(std::size_t index) {
  uint32_t at = 64;
  for (std::size_t i = 0; i < index; ++i) at += static_cast<uint32_t>((kResidentAreaSizes[i] + 7) / 8 * 8);
  return at;
}

struct ResidentSegmentLayout {
  static constexpr uint32_t area_offset(std::size_t index) { return resident_area_offset(index); }
  static constexpr uint32_t kUsed = resident_area_offset(kResidentAreaCount);
  static constexpr uint32_t kSegmentSize = (kUsed + 4095) / 4096 * 4096;
};

static_assert(ResidentSegmentLayout::area_offset(1) == 64 + 54000);
static_assert(ResidentSegmentLayout::kSegmentSize == 57344);

// The block kelix writes at the segment's start.
inline ResidentInterfaceBlock standard_interface_block() {
  ResidentInterfaceBlock b;
  for (std::size_t i = 0; i < kResidentAreaCount; ++i) {
    b.set_offset(static_cast<ResidentArea>(i), ResidentSegmentLayout::area_offset(i));
  }
  return b;
}

// The areas of a block checked against a segment of `segment_size` bytes:
// every area lies wholly inside the segment and behind the block.
inline std::optional<std::array<uint32_t, kResidentAreaCount>> checked_areas(const ResidentInterfaceBlock& b,
                                                                            std::size_t segment_size) {
  std::array<uint32_t, kResidentAreaCount> at{};
  for (std::size_t i = 0; i < kResidentAreaCount; ++i) {
    const uint64_t off = b.offset(static_cast<ResidentArea>(i));
    if (off < ResidentInterfaceBlock::kSize || off + kResidentAreaSizes[i] > segment_size) return std::nullopt;
    at[i] = static_cast<uint32_t>(off);
  }
  return at;
}

}  // namespace records

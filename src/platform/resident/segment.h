#pragma once
// The shared memory of the channel: a sealed memfd (it can neither grow nor
// shrink, so a mapping never outlives its pages) that kelix creates and passes
// over the socket; it has no name in /dev/shm. Both sides map it and check
// every area of its interface block against its size.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "records/resident_interface.h"

namespace platform::resident {

class Segment {
 public:
  Segment() = default;
  Segment(const Segment&) = delete;
  Segment& operator=(const Segment&) = delete;
  Segment(Segment&& o) noexcept;
  Segment& operator=(Segment&& o) noexcept;
  ~Segment();

  // kelix: a new segment with the standard interface block and the initial
  // hot key (000Ah, "ALT_LEFT_SHIFT").
  static std::optional<Segment> create(std::string& error);
  // A client: maps a segment received over the channel (the fd is taken over).
  static std::optional<Segment> adopt(int fd, std::string& error);

  int fd() const { return fd_; }
  std::size_t size() const { return size_; }
  std::span<uint8_t> area(records::ResidentArea a);
  std::span<const uint8_t> area(records::ResidentArea a) const;
  uint16_t word(records::ResidentArea a) const;
  void set_word(records::ResidentArea a, uint16_t v);

 private:
  // Gives back the mapping and the descriptor; the object stays usable.
  void unmap();
  int fd_ = -1;
  uint8_t* base_ = nullptr;
  std::size_t size_ = 0;
  std::array<uint32_t, records::kResidentAreaCount> at_{};
  static std::optional<Segment> map(int fd, std::string& error);
};

}  // namespace platform::resident

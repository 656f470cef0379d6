/*
 * Holds the shared memory through which resident and client exchange their areas. The resident's
 * create sizes, fills and seals a memfd; the client's adopt first checks the seals of a received
 * one. Both then go through map, which checks the interface block and keeps the offsets of the
 * areas. Access by area or word relies on those offsets and needs a mapped segment.
 */
#include "platform/resident/segment.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::resident {

using records::ResidentArea;

namespace {
// With the size fixed for good, no other holder can shrink the memory under a mapping, where
// access past the end would raise SIGBUS. F_SEAL_SEAL keeps further seals from being added.
constexpr int kRequiredSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;
}

// The members have their defaults by now, so the assignment finds nothing to release.
Segment::Segment(Segment&& o) noexcept { *this = std::move(o); }

Segment& Segment::operator=(Segment&& o) noexcept {
  if (this != &o) {
    unmap();
    fd_ = std::exchange(o.fd_, -1);
    base_ = std::exchange(o.base_, nullptr);
    size_ = std::exchange(o.size_, 0);
    // Offsets are relative to base_, so they stay valid when the mapping changes hands.
    at_ = o.at_;
  }
  return *this;
}

Segment::~Segment() { unmap(); }

void Segment::unmap() {
  if (base_) ::munmap(base_, size_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  base_ = nullptr;
  size_ = 0;
}

std::optional<Segment> Segment::map(int fd, std::string& error) {
  Segment s;
  // From here on s owns fd, and every failing return closes it through the destructor. Callers
  // must not close it after map.
  s.fd_ = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::string("cannot read the shared memory's size: ") + std::strerror(errno);
    return std::nullopt;
  }
  s.size_ = static_cast<std::size_t>(st.st_size);
  // The block is copied from the start below, so at least that much must be there.
  if (s.size_ < records::ResidentInterfaceBlock::kSize) {
    error = "the shared memory is too small";
    return std::nullopt;
  }
  void* p = ::mmap(nullptr, s.size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    error = std::string("cannot map the shared memory: ") + std::strerror(errno);
    return std::nullopt;
  }
  s.base_ = static_cast<uint8_t*>(p);
  records::ResidentInterfaceBlock block;
  // Works on a private copy: the offsets that were checked are the ones kept, and later changes to
  // the shared block do not move the areas.
  std::memcpy(block.data(), s.base_, block.size());
  auto areas = records::checked_areas(block, s.size_);
  if (!areas) {
    error = "the interface block points outside the shared memory";
    return std::nullopt;
  }
  s.at_ = *areas;
  return s;
}

std::optional<Segment> Segment::create(std::string& error) {
  const int fd = ::memfd_create("kelix-interface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) {
    error = std::string("cannot create the shared memory: ") + std::strerror(errno);
    return std::nullopt;
  }
  const std::size_t size = records::ResidentSegmentLayout::kSegmentSize;
  const records::ResidentInterfaceBlock block = records::standard_interface_block();
  // The order matters: the memory must have its size before F_SEAL_GROW and F_SEAL_SHRINK freeze
  // it. Writing stays possible, as no write seal is set.
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0 ||
      ::pwrite(fd, block.data(), block.size(), 0) != static_cast<ssize_t>(block.size()) ||
      ::fcntl(fd, F_ADD_SEALS, kRequiredSeals) != 0) {
    error = std::string("cannot prepare the shared memory: ") + std::strerror(errno);
    ::close(fd);
    return std::nullopt;
  }
  std::optional<Segment> s = map(fd, error);
  if (!s) return s;
  s->set_word(ResidentArea::hot_key_mask, 0x000A);
  std::span<uint8_t> name = s->area(ResidentArea::hot_key_name);
  // Copies the 14 letters without a NUL.
  std::memcpy(name.data(), "ALT_LEFT_SHIFT", 14);
  return s;
}

std::optional<Segment> Segment::adopt(int fd, std::string& error) {
  const int seals = ::fcntl(fd, F_GET_SEALS);
  // All three seals must be present; extra ones do no harm to this test.
  if (seals < 0 || (seals & kRequiredSeals) != kRequiredSeals) {
    ::close(fd);
    error = "the shared memory is not sealed";
    return std::nullopt;
  }
  return map(fd, error);
}

std::span<uint8_t> Segment::area(ResidentArea a) {
  const std::size_t i = static_cast<std::size_t>(a);
  return {base_ + at_[i], records::kResidentAreaSizes[i]};
}

std::span<const uint8_t> Segment::area(ResidentArea a) const {
  const std::size_t i = static_cast<std::size_t>(a);
  return {base_ + at_[i], records::kResidentAreaSizes[i]};
}

uint16_t Segment::word(ResidentArea a) const {
  std::span<const uint8_t> w = area(a);
  // Put together from bytes, low one first, so neither the area's alignment nor the machine's byte
  // order matters: 0A 00 reads as 0x000A.
  return static_cast<uint16_t>(w[0] | (w[1] << 8));
}

void Segment::set_word(ResidentArea a, uint16_t v) {
  std::span<uint8_t> w = area(a);
  w[0] = static_cast<uint8_t>(v & 0xFF);
  w[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace platform::resident

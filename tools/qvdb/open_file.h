/*
 * Opens a file in the constructor, passes requests on through call and closes it in the
 * destructor. Callers check status() before the first call. Requests share one data buffer, so
 * what word or position_of reads from an answer must be taken before the next request.
 */
#pragma once
// One record-manager file open on its own position block, closed when it
// goes; and the little-endian words of a Stat or Get Position answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/recman/file_definition.h"
#include "platform/recman/record_manager.h"

namespace qvdb {

inline constexpr int16_t kReadOnlyMode = -2;

// The low byte comes first: 18 00 in hex reads as 24. The caller sees to it that off + 1 is inside
// the buffer.
inline unsigned word(const std::vector<uint8_t>& b, std::size_t off) { return unsigned(b[off] | b[off + 1] << 8); }

inline uint32_t position_of(const std::vector<uint8_t>& data) {
  return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

class OpenFile {
 public:
  OpenFile(platform::RecordManager& rm, const std::string& name, int16_t mode)
      : rm_(rm), data_(platform::recman::kMaxRecordLength), key_(kKeyBufferSize) {
    std::vector<uint8_t> file_name(name.begin(), name.end());
    file_name.push_back(0);
    status_ = rm_.call(platform::recman_op::kOpen, block_, data_, file_name, mode);
  }
  ~OpenFile() {
    // A file that did not open has nothing to close.
    if (status_ == platform::recman_status::kSuccess) rm_.call(platform::recman_op::kClose, block_, data_, key_, 0);
  }
  // A copy would close the same file a second time.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int status() const { return status_; }
  int call(uint16_t operation, int key_number = 0) {
    return rm_.call(operation, block_, data_, key_, int16_t(key_number));
  }
  std::vector<uint8_t>& data() { return data_; }

 private:
  static constexpr std::size_t kKeyBufferSize = 256;
  platform::RecordManager& rm_;
  platform::PositionBlock block_;
  std::vector<uint8_t> data_, key_;
  int status_;
};

}  // namespace qvdb

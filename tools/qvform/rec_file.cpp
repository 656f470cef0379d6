/*
 * Passes file operations to the record manager, each with the same position block, key buffer and
 * data buffer, and returns its status, 0 for success. A file is opened before records are read or
 * inserted, and get_next() goes on from the position and key number an earlier get left behind.
 */
#include "tools/qvform/rec_file.h"

#include <algorithm>

namespace formtext {

namespace op = platform::recman_op;

int16_t RecFile::create(platform::RecordManager& rm, const std::string& name, std::span<uint8_t> spec) {
  platform::PositionBlock position;
  std::array<uint8_t, 256> key{};
  std::copy_n(name.begin(), std::min(name.size(), key.size() - 1), key.begin());
  return rm.call(op::kCreate, position, spec, key, 0);
}

int16_t RecFile::open(std::span<uint8_t> data) {
  close();
  // Only a view is kept: the caller's buffer must outlive its use here.
  data_ = data;
  set_key(name_);
  int16_t st = call(op::kOpen, -1);
  open_ = st == 0;
  return st;
}

int16_t RecFile::close() {
  if (!open_) return 0;
  // Cleared before the call, so the destructor does not repeat a close that failed.
  open_ = false;
  return call(op::kClose, key_number_);
}

int16_t RecFile::get_equal(int16_t key_number, std::string_view key) {
  set_key(key);
  key_number_ = key_number;
  return call(op::kGetEqual, key_number);
}

int16_t RecFile::get_first(int16_t key_number) {
  key_number_ = key_number;
  return call(op::kGetFirst, key_number);
}

int16_t RecFile::get_next() { return call(op::kGetNext, key_number_); }
int16_t RecFile::insert() { return call(op::kInsert, key_number_); }
int16_t RecFile::update() { return call(op::kUpdate, key_number_); }
int16_t RecFile::stat() { return call(op::kStat, key_number_); }

int16_t RecFile::call(uint16_t operation, int16_t key_number) {
  return rm_.call(operation, position_, data_, key_, key_number);
}

void RecFile::set_key(std::string_view key) {
  key_.fill(0);
  // At most 255 bytes are copied, so the key always ends in a zero.
  std::copy_n(key.begin(), std::min(key.size(), key_.size() - 1), key_.begin());
}

}  // namespace formtext

#pragma once
// One record-manager file used directly (no program, no file table): its
// position block, key buffer and data buffer, closed when it goes.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/recman/record_manager.h"

namespace formtext {

class RecFile {
 public:
  RecFile(platform::RecordManager& rm, std::string name) : rm_(rm), name_(std::move(name)) {}
  ~RecFile() { close(); }
  RecFile(const RecFile&) = delete;
  RecFile& operator=(const RecFile&) = delete;

  // Creates (or replaces) the file from a file specification.
  static int16_t create(platform::RecordManager& rm, const std::string& name, std::span<uint8_t> spec);

  int16_t open(std::span<uint8_t> data);
  int16_t close();
  void set_data(std::span<uint8_t> data) { data_ = data; }

  int16_t get_equal(int16_t key_number, std::string_view key);
  int16_t get_first(int16_t key_number);
  int16_t get_next();
  int16_t insert();
  int16_t update();
  int16_t stat();

 private:
  int16_t call(uint16_t op, int16_t key_number);
  void set_key(std::string_view key);

  platform::RecordManager& rm_;
  std::string name_;
  platform::PositionBlock position_;
  std::array<uint8_t, 256> key_{};
  std::span<uint8_t> data_;
  int16_t key_number_ = 0;
  bool open_ = false;
};

}  // namespace formtext

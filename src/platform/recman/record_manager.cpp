// Placeholder until the record manager lands: reports "not loaded".
#include "platform/recman/record_manager.h"

#include "platform/dosfs/dosfs.h"

namespace platform {
struct RecordManager::Impl {};
RecordManager::RecordManager(const DosFs&) : impl_(std::make_unique<Impl>()) {}
RecordManager::~RecordManager() = default;
int16_t RecordManager::call(uint16_t, PositionBlock&, std::span<uint8_t>, std::span<uint8_t>, int16_t) {
  return recman_status::kNotLoaded;
}
void RecordManager::load() {}
bool RecordManager::loaded() const { return false; }
}  // namespace platform

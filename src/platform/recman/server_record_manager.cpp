#include "platform/recman/server_record_manager.h"

namespace platform::recman {

using namespace recman_status;

struct ServerRecordManager::State {
  DatabaseChoice choice;
  bool loaded = true;
  std::string message = "not connected";
};

ServerRecordManager::ServerRecordManager(const DatabaseChoice& choice) : state_(std::make_unique<State>()) {
  state_->choice = choice;
}
ServerRecordManager::~ServerRecordManager() = default;

int16_t ServerRecordManager::call(uint16_t, PositionBlock&, std::span<uint8_t>, std::span<uint8_t>, int16_t) {
  return state_->loaded ? kIoError : kNotLoaded;
}
int16_t ServerRecordManager::remove(std::string_view) { return kIoError; }
int16_t ServerRecordManager::check_alone(std::string_view) { return kIoError; }
void ServerRecordManager::load() { state_->loaded = true; }
bool ServerRecordManager::loaded() const { return state_->loaded; }
int16_t ServerRecordManager::connection_status() { return kIoError; }
std::string ServerRecordManager::server_message() const { return state_->message; }

}  // namespace platform::recman

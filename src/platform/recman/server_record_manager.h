#pragma once
// The record manager on a PostgreSQL server: every file one table of one
// schema, the same requests and statuses as on SQLite files. Internal to
// this folder; programs reach it through RecordManager.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/dosfs/dosfs.h"
#include "platform/recman/record_manager.h"

namespace platform::recman {

class ServerRecordManager {
 public:
  // `fs` still says which names exist at all (an unmapped drive names
  // nothing); the file name part of a name picks the table.
  ServerRecordManager(const DosFs& fs, const DatabaseChoice& choice);
  ~ServerRecordManager();
  ServerRecordManager(const ServerRecordManager&) = delete;
  ServerRecordManager& operator=(const ServerRecordManager&) = delete;

  int16_t call(uint16_t operation, PositionBlock& position, std::span<uint8_t> data, std::span<uint8_t> key,
               int16_t key_number);
  int16_t remove(std::string_view name);
  int16_t check_alone(std::string_view name);
  void load();
  bool loaded() const;
  int16_t connection_status();
  std::string server_message() const;

  // What the backend holds (server_state.h), for the files of this folder.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace platform::recman

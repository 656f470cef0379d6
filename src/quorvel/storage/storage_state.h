#pragma once
// State of the storage layer: the table of open databases and the form
// index's record buffer with the current form's name and file names.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/recman/record_manager.h"
#include "records/form_index_record.h"

namespace qv {

// Room for the longest name the program builds: a data directory of up to 255
// characters, its separator, an 8-character form name, an extension and the NUL.
constexpr std::size_t kFileNameSize = 272;

struct FileSlot {
  std::array<char, kFileNameSize> name{};  // full file name; name[0] == 0: free
  std::span<uint8_t> data;            // the caller's record buffer
  std::array<uint8_t, 80> key{};      // key sent with keyed requests, found key written back
  platform::PositionBlock position;
  int16_t key_number = 0;
  int16_t last_status = 0;
  bool free() const { return name[0] == 0; }
};

constexpr int kFileSlots = 11;

struct FileTable {
  std::array<FileSlot, kFileSlots> slots{};
};

struct FormIndexState {
  records::FormIndexRecord record;         // the index record buffer
  records::FormIndexRecord update_record;  // FORM.UPD's record buffer while it is merged
  std::array<char, 9> current_form{};      // name of the form whose databases are open
  // Set while another directory's catalog is listed (Copy > From): it is
  // opened read only, never created and never held.
  bool index_read_only = false;
  // Rebuilt by form_file_names() whenever a form becomes current.
  std::string layout_path;                 // data_dir + name + ".FEL"
  std::string copies_path;                 // data_dir + name + ".FE"
  std::string pagemark_path;               // data_dir + name + ".FEP"
  std::string current_form_name() const { return std::string(current_form.data()); }
};

}  // namespace qv

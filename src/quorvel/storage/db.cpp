// The database call layer: finds a file's slot by name and issues the request
// with that slot's position block, data buffer and key buffer.
#include "quorvel/storage/db.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage/ascii_case.h"
#include "quorvel/program.h"

namespace qv {

namespace op = platform::recman_op;
namespace status = platform::recman_status;

namespace {

constexpr std::size_t kMaxNameLength = kFileNameSize - 1;  // the slot keeps the name with its NUL
constexpr std::size_t kMaxEqualKeyLength = 79;   // Get Equal and Get Greater keep a NUL
constexpr std::size_t kMaxRangeKeyLength = 80;   // Get GE and Get LE may fill the buffer

// The name as the record manager sees it: up to the first NUL.
std::string_view stored_name(std::string_view name) {
  // Without a NUL, find gives npos and the minimum keeps the whole name; "FORM.FEX" followed by a
  // NUL and more text gives the first 8 characters.
  return name.substr(0, std::min(name.find('\0'), name.size()));
}

// A name that does not fit a slot is refused rather than cut, which would
// name another file.
bool name_fits(std::string_view name) { return !name.empty() && name.size() <= kMaxNameLength; }

bool same_name(const FileSlot& slot, std::string_view name) {
  const char* s = slot.name.data();
  // strnlen stops at the end of the array, and case is ignored, so "form.fex" finds the slot
  // opened as "FORM.FEX".
  return platform::equal_ignoring_ascii_case({s, strnlen(s, slot.name.size())}, name);
}

// The open slot of `name` as the record manager sees it (up to its first NUL).
FileSlot* find_slot(Quorvel& q, std::string_view name) {
  name = stored_name(name);
  // A freed slot has an all-NUL name, so an empty name must not take part in the search.
  if (name.empty()) return nullptr;
  for (auto& slot : q.files.slots) {
    if (!slot.free() && same_name(slot, name)) return &slot;
  }
  return nullptr;
}

FileSlot* first_free_slot(Quorvel& q) {
  for (auto& slot : q.files.slots) {
    if (slot.free()) return &slot;
  }
  return nullptr;
}

// Open takes the file name where other requests take the key; this is a view of the slot's own
// bytes, not a copy.
std::span<uint8_t> name_buffer(FileSlot& slot) {
  return {reinterpret_cast<uint8_t*>(slot.name.data()), slot.name.size()};
}

// Requests on an open file come through here, which keeps last_status in step with the value
// returned. slot.data is a view of the caller's buffer, so that buffer must live as long as
// requests on the file may use it.
int16_t request(Quorvel& q, FileSlot& slot, uint16_t operation, std::span<uint8_t> key) {
  slot.last_status = q.machine.recman().call(operation, slot.position, slot.data, key, slot.key_number);
  return slot.last_status;
}

int16_t request(Quorvel& q, FileSlot& slot, uint16_t operation) {
  return request(q, slot, operation, slot.key);
}

// Sets the key number and the key (a NUL-terminated string, zero-padded),
// then issues the keyed request.
int16_t keyed_request(Quorvel& q, std::string_view name, uint16_t operation, int16_t key_number,
                      std::string_view key, std::size_t max_length) {
  FileSlot* slot = find_slot(q, name);
  if (!slot) return status::kFileNotOpen;
  slot->key_number = key_number;
  // The whole key is cleared first; otherwise "SMITH" written over "SMITHSON" would leave "SON"
  // behind it.
  slot->key.fill(0);
  // The key ends at its first NUL, its own end or max_length, whichever is first: 85 characters
  // are cut to 79 for Get Equal and to 80 for Get GE.
  key = key.substr(0, std::min({key.find('\0'), key.size(), max_length}));
  std::memcpy(slot->key.data(), key.data(), key.size());
  return request(q, *slot, operation);
}

// Sets the key number but leaves the key bytes alone, since first and last need no value to look
// for.
int16_t positioned_request(Quorvel& q, std::string_view name, uint16_t operation, int16_t key_number) {
  FileSlot* slot = find_slot(q, name);
  if (!slot) return status::kFileNotOpen;
  slot->key_number = key_number;
  return request(q, *slot, operation);
}

// Works with the data buffer, key and key number that earlier calls left in the slot.
int16_t plain_request(Quorvel& q, std::string_view name, uint16_t operation) {
  FileSlot* slot = find_slot(q, name);
  if (!slot) return status::kFileNotOpen;
  return request(q, *slot, operation);
}

int16_t request_with_buffer(Quorvel& q, std::string_view name, uint16_t operation,
                            std::span<uint8_t> buffer) {
  FileSlot* slot = find_slot(q, name);
  if (!slot) return status::kFileNotOpen;
  // The new buffer stays with the slot, so later calls that name no buffer use it as well.
  slot->data = buffer;
  return request(q, *slot, operation);
}

// Clears the name alone; the position block stays, which is why Close can still be issued on a
// slot already freed.
void free_slot(FileSlot& slot) { slot.name.fill(0); }

}  // namespace

int16_t db_open(Quorvel& q, std::string_view name, std::span<uint8_t> buffer, int16_t mode) {
  std::string_view stored = stored_name(name);
  if (!name_fits(stored)) return status::kInvalidFileName;
  // Opening a name that is already open closes it first, so one file never holds two slots. The
  // status of that Close is not returned.
  if (FileSlot* open = find_slot(q, stored)) {
    free_slot(*open);
    request(q, *open, op::kClose);
  }
  // Searched after the close above, so the slot just given up can be used again even when the
  // table was full.
  FileSlot* slot = first_free_slot(q);
  if (!slot) return status::kFileNotOpen;
  *slot = FileSlot{};
  // The slot was zeroed and name_fits leaves room for one more byte, so the copied name ends in a
  // NUL.
  std::memcpy(slot->name.data(), stored.data(), stored.size());
  slot->data = buffer;
  // For Open the key number field carries the mode; it goes back to 0 once the call returns.
  slot->key_number = mode;
  int16_t st = request(q, *slot, op::kOpen, name_buffer(*slot));
  // Later requests that take the file's last key number start from key 0.
  slot->key_number = 0;
  return st;
}

int16_t db_close(Quorvel& q, std::string_view name) {
  FileSlot* slot = find_slot(q, name);
  if (!slot) return status::kFileNotOpen;
  // The slot is free whatever Close returns, so the name counts as not open from here on.
  free_slot(*slot);
  return request(q, *slot, op::kClose);
}

int16_t db_create(Quorvel& q, std::string_view name, std::span<uint8_t> specification) {
  constexpr std::size_t kReservedByte = 12;
  constexpr std::size_t kKey0ExtendedType = 16 + 10;
  // Both bytes are cleared in the caller's own buffer, even if the name is then refused. The size
  // checks guard short specifications: one of 26 bytes ends at index 25, so the byte at 16 + 10 is
  // left out.
  if (specification.size() > kReservedByte) specification[kReservedByte] = 0;
  if (specification.size() > kKey0ExtendedType) specification[kKey0ExtendedType] = 0;
  std::string_view stored = stored_name(name);
  if (!name_fits(stored)) return status::kInvalidFileName;
  // The position block is dropped on return and no slot is taken, so the new file needs db_open
  // before other calls can find it.
  platform::PositionBlock position;
  std::array<uint8_t, kMaxNameLength + 1> file_name{};
  std::memcpy(file_name.data(), stored.data(), stored.size());
  return q.machine.recman().call(op::kCreate, position, specification, file_name, 0);
}

int16_t db_get_equal(Quorvel& q, std::string_view name, int16_t key_number, std::string_view key) {
  return keyed_request(q, name, op::kGetEqual, key_number, key, kMaxEqualKeyLength);
}
int16_t db_get_greater(Quorvel& q, std::string_view name, int16_t key_number, std::string_view key) {
  return keyed_request(q, name, op::kGetGreater, key_number, key, kMaxEqualKeyLength);
}
int16_t db_get_ge(Quorvel& q, std::string_view name, int16_t key_number, std::string_view key) {
  return keyed_request(q, name, op::kGetGreaterOrEqual, key_number, key, kMaxRangeKeyLength);
}
int16_t db_get_le(Quorvel& q, std::string_view name, int16_t key_number, std::string_view key) {
  return keyed_request(q, name, op::kGetLessOrEqual, key_number, key, kMaxRangeKeyLength);
}

int16_t db_get_first(Quorvel& q, std::string_view name, int16_t key_number) {
  return positioned_request(q, name, op::kGetFirst, key_number);
}
int16_t db_get_last(Quorvel& q, std::string_view name, int16_t key_number) {
  return positioned_request(q, name, op::kGetLast, key_number);
}

// Goes on under the key number left by the last keyed or positioned call, so a walk starts with
// one of those.
int16_t db_get_next(Quorvel& q, std::string_view name) { return plain_request(q, name, op::kGetNext); }
int16_t db_get_next(Quorvel& q, std::string_view name, std::span<uint8_t> buffer) {
  return request_with_buffer(q, name, op::kGetNext, buffer);
}
int16_t db_get_prev(Quorvel& q, std::string_view name) { return plain_request(q, name, op::kGetPrevious); }
int16_t db_insert(Quorvel& q, std::string_view name) { return plain_request(q, name, op::kInsert); }
int16_t db_insert(Quorvel& q, std::string_view name, std::span<uint8_t> buffer) {
  return request_with_buffer(q, name, op::kInsert, buffer);
}
int16_t db_update(Quorvel& q, std::string_view name) { return plain_request(q, name, op::kUpdate); }
int16_t db_delete(Quorvel& q, std::string_view name) { return plain_request(q, name, op::kDelete); }
int16_t db_stat(Quorvel& q, std::string_view name) { return plain_request(q, name, op::kStat); }
int16_t db_get_position(Quorvel& q, std::string_view name) {
  return plain_request(q, name, op::kGetPosition);
}
int16_t db_get_direct(Quorvel& q, std::string_view name) { return plain_request(q, name, op::kGetDirect); }
int16_t db_step_next(Quorvel& q, std::string_view name) { return plain_request(q, name, op::kStepNext); }

// Get Position answers in the slot's data buffer and overwrites the start of the record held
// there; a caller that still needs the record must keep a copy or read it again. On failure held
// is not set, and db_return_to_place then refuses the place.
DbPlace db_note_place(Quorvel& q, std::string_view name) {
  DbPlace place;
  FileSlot* slot = find_slot(q, name);
  if (!slot) return place;
  place.key_number = slot->key_number;
  if (request(q, *slot, op::kGetPosition) != status::kSuccess || slot->data.size() < place.position.size()) {
    return place;
  }
  std::copy_n(slot->data.begin(), place.position.size(), place.position.begin());
  place.held = true;
  return place;
}

int16_t db_return_to_place(Quorvel& q, std::string_view name, const DbPlace& place) {
  FileSlot* slot = find_slot(q, name);
  if (!slot) return status::kFileNotOpen;
  // Checked before the buffer is written, so a refused return leaves both the record and the key
  // number untouched.
  if (!place.held || slot->data.size() < place.position.size()) return status::kInvalidRecordAddress;
  // Get Direct takes the position from the start of the data buffer, the reverse of db_note_place.
  // The key number is restored with it, so that the request runs under the same key as when the
  // place was noted.
  std::copy(place.position.begin(), place.position.end(), slot->data.begin());
  slot->key_number = place.key_number;
  return request(q, *slot, op::kGetDirect);
}

// Sends no request: the buffer is merely remembered for the next call on this file.
int16_t db_set_buffer(Quorvel& q, std::string_view name, std::span<uint8_t> buffer) {
  FileSlot* slot = find_slot(q, name);
  if (!slot) return status::kFileNotOpen;
  slot->data = buffer;
  return status::kSuccess;
}

int16_t db_reset(Quorvel& q) {
  // Names are dropped without a Close for each file, and before the status is known, so after a
  // reset every file must be opened again.
  for (auto& slot : q.files.slots) free_slot(slot);
  platform::PositionBlock position;
  return q.machine.recman().call(op::kReset, position, {}, {}, 0);
}

namespace {

// Serves requests that belong to no file: the position block is a throwaway, the buffers are empty
// and no slot's last_status changes.
int16_t fileless_request(Quorvel& q, uint16_t operation) {
  platform::PositionBlock position;
  return q.machine.recman().call(operation, position, {}, {}, 0);
}

}  // namespace

int16_t db_begin_transaction(Quorvel& q) { return fileless_request(q, op::kBeginTransaction); }
int16_t db_end_transaction(Quorvel& q) { return fileless_request(q, op::kEndTransaction); }
int16_t db_abort_transaction(Quorvel& q) { return fileless_request(q, op::kAbortTransaction); }

// The slot table is not consulted, so a file still open here keeps its slot; close it first.
int16_t db_remove(Quorvel& q, std::string_view name) {
  std::string_view stored = stored_name(name);
  if (!name_fits(stored)) return status::kInvalidFileName;
  return q.machine.recman().remove(stored);
}

int16_t db_check_alone(Quorvel& q, std::string_view name) {
  std::string_view stored = stored_name(name);
  if (!name_fits(stored)) return status::kInvalidFileName;
  return q.machine.recman().check_alone(stored);
}

// Leaves the slots filled, so db_reset belongs before it, as quit does.
int16_t db_stop(Quorvel& q) {
  platform::PositionBlock position;
  return q.machine.recman().call(op::kStop, position, {}, {}, 0);
}

}  // namespace qv

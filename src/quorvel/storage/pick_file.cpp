// The fetch routine over a record-manager file, through the call layer.
#include "quorvel/storage/pick_file.h"

#include <utility>

#include "platform/recman/record_manager.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/pick.h"

namespace qv {

namespace {
constexpr int16_t kEndOfFile = platform::recman_status::kEndOfFile;
}

FilePickFetch::FilePickFetch(Quorvel& q, std::string name, int16_t key_number,
                             std::span<const uint8_t> record, RecordText text, RecordFilter accept)
    : q_(q),
      name_(std::move(name)),
      key_number_(key_number),
      record_(record),
      text_(std::move(text)),
      accept_(std::move(accept)) {}

int16_t FilePickFetch::move(bool forward) {
  return forward ? db_get_next(q_, name_) : db_get_prev(q_, name_);
}

// `skipped` also counts a rejected record when the read after it fails. step() needs this to know
// whether the file has left the item.
int16_t FilePickFetch::skip_rejected(int16_t st, bool forward, int& skipped) {
  skipped = 0;
  while (st == 0 && !admitted()) {
    ++skipped;
    st = move(forward);
  }
  return st;
}

std::optional<std::string> FilePickFetch::first_or_last(bool first, int16_t& status) {
  // Cleared before the read, so after a failure or an empty result no later fetch shows a stale
  // buffer.
  current_ = false;
  int skipped = 0;
  int16_t st = first ? db_get_first(q_, name_, key_number_) : db_get_last(q_, name_, key_number_);
  st = skip_rejected(st, first, skipped);
  if (st == kEndOfFile) return std::nullopt;
  if (st != 0) {
    status = static_cast<int16_t>(-st);
    return std::nullopt;
  }
  current_ = true;
  return text_(record_);
}

std::optional<std::string> FilePickFetch::step(bool forward, int16_t& status) {
  // With no item there is no place to step from; the status stays 0, so this is not an error.
  if (!current_) return std::nullopt;
  int skipped = 0;
  int16_t st = skip_rejected(move(forward), forward, skipped);
  if (st == 0) return text_(record_);
  if (st == kEndOfFile) {
    if (skipped == 0) return std::nullopt;  // the file still stands on the item
    // It stands on the last record passed over: walk back to the item the
    // list stood on, so the position stays where it was.
    st = skip_rejected(move(!forward), !forward, skipped);
    // For example, with FORM11 current and FORM12 rejected, a step forward reads FORM12 and meets
    // the end; one read back finds FORM11 again and refills the buffer with it.
    if (st == 0) return std::nullopt;
  }
  // A read failed in either direction, so the buffer can no longer be taken for the item's record.
  current_ = false;
  status = static_cast<int16_t>(-st);
  return std::nullopt;
}

std::optional<std::string> FilePickFetch::operator()(int direction, int16_t& status) {
  // No text with status 0 means there is no such item; no text with a negative status means a read
  // failed.
  status = 0;
  switch (direction) {
    case fetch_dir::kFirst:
      return first_or_last(true, status);
    case fetch_dir::kLast:
      return first_or_last(false, status);
    case fetch_dir::kNext:
      return step(true, status);
    case fetch_dir::kPrevious:
      return step(false, status);
    case fetch_dir::kCurrent:
      // Nothing is read here: the text is made again from the buffer.
      if (current_) return text_(record_);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace qv

/*
 * Prints the definition or the records of a record-manager file as text. stat_file and dump_file
 * open the file read-only and ask for Stat first, since its answer gives the record length and the
 * keys that the rest of the output depends on. Both return the first status that stops them, which
 * status_text puts into words for the caller's message. dump_file passes one record at a time to
 * hex_dump.
 */
#include "qvdb.h"

#include <cstdio>
#include <vector>

#include "platform/recman/file_definition.h"
#include "platform/recman/record_manager.h"
#include "open_file.h"

namespace qvdb {

namespace {

using platform::PositionBlock;
using platform::RecordManager;
namespace op = platform::recman_op;
namespace st = platform::recman_status;
namespace key_flag = platform::recman::key_flag;
using platform::recman::kFileHeaderSize;
using platform::recman::kKeyDefinitionSize;

std::string hex(unsigned value, int width) {
  char buf[16];
  // The width is a minimum: 10 at width 2 gives "0A", and a larger value takes the digits it
  // needs.
  std::snprintf(buf, sizeof buf, "%0*X", width, value);
  return buf;
}

std::string flag_words(unsigned flags) {
  // Uniqueness has no flag of its own; it is the absence of kDuplicates.
  std::string words = flags & key_flag::kDuplicates ? "duplicates" : "unique";
  if (flags & key_flag::kModifiable) words += ", modifiable";
  if (flags & key_flag::kBinary) words += ", binary";
  if (flags & key_flag::kAlternate) words += ", alternate sequence";
  return words;
}

}  // namespace

std::string status_text(int status) {
  switch (status) {
    case st::kFileNotFound:
      return "file not found";
    case st::kNotARecordManagerFile:
      return "not a record manager file";
    case st::kIoError:
      return "damaged file or I/O error";
    case st::kFileLocked:
      return "file in use by another program";
    case st::kAccessDenied:
      return "access denied";
    case st::kInvalidKeyNumber:
      return "no such key";
    case st::kDataBufferTooShort:
      return "record too long";
    default:
      // Callers print the number beside these words, so a status not listed here can still be told
      // apart.
      return "record manager status";
  }
}

void hex_dump(const unsigned char* data, size_t size, std::ostream& out) {
  // A record of 24 bytes takes two lines, 0000 and 0010. The second has eight bytes and eight
  // blank cells of three characters, which keep the text column in line.
  for (size_t line = 0; line < size; line += 16) {
    out << hex(unsigned(line), 4) << " ";
    std::string text;
    for (size_t i = line; i < line + 16; ++i) {
      if (i == line + 8) out << " ";
      if (i < size) {
        out << " " << hex(data[i], 2);
        // Bytes outside 0x20 to 0x7E show as a dot, so control characters in a record do not reach
        // the terminal.
        text += data[i] >= 0x20 && data[i] < 0x7F ? char(data[i]) : '.';
      } else {
        out << "   ";
      }
    }
    out << "  " << text << "\n";
  }
}

int stat_file(RecordManager& rm, const std::string& name, std::ostream& out) {
  OpenFile f(rm, name, kReadOnlyMode);
  if (f.status() != st::kSuccess) return f.status();
  if (int s = f.call(op::kStat); s != st::kSuccess) return s;
  const std::vector<uint8_t>& d = f.data();
  unsigned keys = word(d, 4);
  const uint32_t count = platform::stat_record_count(d);
  out << "File: " << name << "\n"
      << "Record length: " << word(d, 0) << "\n"
      << "Page size: " << word(d, 2) << "\n"
      << "Records: " << count << "\n"
      << "Keys: " << keys << "\n";
  bool alternate = false;
  for (unsigned k = 0; k < keys; ++k) {
    size_t off = kFileHeaderSize + kKeyDefinitionSize * k;
    unsigned flags = word(d, off + 4);
    alternate = alternate || (flags & key_flag::kAlternate);
    out << "  key " << k << ": position " << word(d, off) << ", length " << word(d, off + 2) << ", flags "
        << hex(flags, 4) << "h (" << flag_words(flags) << ")\n";
  }
  if (alternate) {
    // The collating block follows the last key definition. Its first byte is skipped and the next
    // eight are printed as the name.
    size_t off = kFileHeaderSize + kKeyDefinitionSize * keys + 1;
    out << "Alternate sequence: " << std::string(d.begin() + long(off), d.begin() + long(off) + 8) << "\n";
  }
  return st::kSuccess;
}

int dump_file(RecordManager& rm, const std::string& name, int key, std::ostream& out) {
  OpenFile f(rm, name, kReadOnlyMode);
  if (f.status() != st::kSuccess) return f.status();
  if (int s = f.call(op::kStat); s != st::kSuccess) return s;
  size_t length = word(f.data(), 0);
  int s = f.call(op::kGetFirst, key);
  for (long n = 1; s == st::kSuccess; ++n) {
    // Get Position writes its answer over the front of the shared buffer, so the record is copied
    // out first.
    std::vector<uint8_t> record(f.data().begin(), f.data().begin() + long(length));
    unsigned long position = 0;
    // A position that cannot be had is shown as 0 and does not stop the dump.
    if (f.call(op::kGetPosition, key) == st::kSuccess)
      position = position_of(f.data());
    out << "Record " << n << " (position " << position << ")\n";
    hex_dump(record.data(), record.size(), out);
    s = f.call(op::kGetNext, key);
  }
  // Running off the end is how a full dump finishes, an empty file's included, so it counts as
  // success.
  return s == st::kEndOfFile ? st::kSuccess : s;
}

}  // namespace qvdb

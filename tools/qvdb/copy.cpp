/*
 * Reads a record-manager file into memory, builds it anew through another record manager and
 * proves the result by reading it back. copy_files walks a list of names and hands each to
 * copy_file, which takes the source's image, creates the target from its definition and leaves
 * storing and comparing to fill_and_check. read_file_image builds both images that are compared,
 * so record order and definition are worked out the same way on either side. The steps depend on
 * their order: the source is read in full before the target is created, and the target is closed
 * before it is read back.
 */
#include "copy.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/recman/file_definition.h"
#include "platform/recman/record_manager.h"
#include "open_file.h"
#include "qvdb.h"

namespace qvdb {

namespace {

using platform::PositionBlock;
using platform::RecordManager;
namespace op = platform::recman_op;
namespace st = platform::recman_status;
namespace recman = platform::recman;

constexpr int16_t kNormalMode = 0;

// The definition of a Stat answer as Create takes it: header, keys and the
// collating block when a key uses it, the record count cleared.
std::vector<uint8_t> definition_of(const std::vector<uint8_t>& stat) {
  const unsigned keys = word(stat, 4);
  std::size_t size = recman::kFileHeaderSize + recman::kKeyDefinitionSize * keys;
  for (unsigned k = 0; k < keys; ++k) {
    // A key's flags are the word at offset 4 of its definition. The collating block is counted
    // once however many keys use it, so the search stops at the first.
    if (word(stat, recman::kFileHeaderSize + recman::kKeyDefinitionSize * k + 4) & recman::key_flag::kAlternate) {
      size += recman::kCollatingBlockSize;
      break;
    }
  }
  // The Stat answer lies in a buffer longer than itself. The cut keeps left-over bytes out of
  // Create and out of the comparison, and min keeps the range inside the buffer.
  std::vector<uint8_t> definition(stat.begin(), stat.begin() + long(std::min(size, stat.size())));
  // With these four bytes zero the definition describes the layout alone, so two files of the same
  // layout compare equal whatever number of records they hold.
  std::fill_n(definition.begin() + recman::kRecordCountOffset, 4, 0);
  return definition;
}

std::string in_capitals(std::string name) {
  // toupper is undefined for negative values, which bytes from 0x80 up would be where char is
  // signed.
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

// The image is complete only when success is returned: the definition is filled in before the
// first record is read.
int read_file_image(RecordManager& rm, const std::string& name, FileImage& out) {
  OpenFile f(rm, name, kReadOnlyMode);
  if (f.status() != st::kSuccess) return f.status();
  if (int s = f.call(op::kStat); s != st::kSuccess) return s;
  out.definition = definition_of(f.data());
  // Length and count are taken out now because the next request reuses the buffer. The count only
  // sizes the reservation; the walk itself ends at the end of the file.
  const std::size_t length = word(f.data(), 0);
  const uint32_t count = platform::stat_record_count(f.data());
  // Positions through key 0, then the records by position: the order they
  // were first stored in, which a copy inserting them in turn keeps.
  std::vector<uint32_t> positions;
  positions.reserve(count);
  int s = f.call(op::kGetFirst, 0);
  while (s == st::kSuccess) {
    if (int p = f.call(op::kGetPosition, 0); p != st::kSuccess) return p;
    positions.push_back(position_of(f.data()));
    s = f.call(op::kGetNext, 0);
  }
  // End of file is the one normal way out of the loop. An empty file gets there with Get First and
  // yields no records.
  if (s != st::kEndOfFile) return s;
  // Records met by key at positions 300, 100 and 200 are read below as 100, 200 and 300.
  std::sort(positions.begin(), positions.end());
  out.records.clear();
  out.records.reserve(positions.size());
  for (uint32_t position : positions) {
    std::vector<uint8_t>& d = f.data();
    // Get Direct finds the wanted position at the front of the data buffer, low byte first as
    // position_of reads it: 0x00012345 goes in as 45 23 01 00.
    for (std::size_t i = 0; i < 4; ++i) d[i] = uint8_t(position >> (8 * i));
    if (int g = f.call(op::kGetDirect, 0); g != st::kSuccess) return g;
    out.records.emplace_back(d.begin(), d.begin() + long(length));
  }
  return st::kSuccess;
}

// The records into the file just made, in one transaction, then read back
// and compared with the source.
static int fill_and_check(RecordManager& to, const std::string& name, const FileImage& source, std::string& problem) {
  {
    // The inner block ends this OpenFile, and so closes the file, before read_file_image opens it
    // again below.
    OpenFile f(to, name, kNormalMode);
    if (f.status() != st::kSuccess) {
      problem = "opening the copy";
      return f.status();
    }
    if (int s = f.call(op::kBeginTransaction); s != st::kSuccess) {
      problem = "beginning the copy";
      return s;
    }
    for (std::size_t i = 0; i < source.records.size(); ++i) {
      std::copy(source.records[i].begin(), source.records[i].end(), f.data().begin());
      if (int s = f.call(op::kInsert); s != st::kSuccess) {
        // The abort's own status is dropped, so the caller learns why the insert failed.
        f.call(op::kAbortTransaction);
        problem = "storing record " + std::to_string(i + 1);
        return s;
      }
    }
    if (int s = f.call(op::kEndTransaction); s != st::kSuccess) {
      problem = "storing the records";
      return s;
    }
  }
  FileImage copy;
  if (int s = read_file_image(to, name, copy); s != st::kSuccess) {
    problem = "reading the copy back";
    return s;
  }
  // Equal counts are settled first, since the loop at the end indexes both lists with one counter.
  if (copy.records.size() != source.records.size()) {
    problem = "the copy holds " + std::to_string(copy.records.size()) + " records, not " +
              std::to_string(source.records.size());
    // No request failed here, so there is no status to pass on; kIoError stands for a copy that
    // does not match, and copy_file removes the file as after any other failure here.
    return st::kIoError;
  }
  if (copy.definition != source.definition) {
    problem = "the copy's definition differs";
    return st::kIoError;
  }
  for (std::size_t i = 0; i < copy.records.size(); ++i) {
    if (copy.records[i] != source.records[i]) {
      problem = "record " + std::to_string(i + 1) + " of the copy differs";
      return st::kIoError;
    }
  }
  return st::kSuccess;
}

int copy_file(RecordManager& from, RecordManager& to, const std::string& name, bool replace, std::string& problem,
              long& records) {
  if (!replace) {
    OpenFile there(to, name, kReadOnlyMode);
    // Only "file not found" allows the copy to go on. Any other failure to open, such as a locked
    // file, stops it with that status.
    if (there.status() != st::kFileNotFound) {
      problem = there.status() == st::kSuccess ? "already there (give --replace to replace it)" : "looking for it there";
      return there.status() == st::kSuccess ? kFileExists : there.status();
    }
  }
  // Reading comes before Create, so a source that cannot be read leaves a file already at the
  // destination as it was.
  FileImage source;
  if (int s = read_file_image(from, name, source); s != st::kSuccess) {
    problem = "reading it";
    return s;
  }
  {
    PositionBlock block;
    // Create gets its own copy of the definition; source.definition must stay as read for the
    // comparison afterwards.
    std::vector<uint8_t> definition = source.definition;
    std::vector<uint8_t> file_name(name.begin(), name.end());
    file_name.push_back(0);
    if (int s = to.call(op::kCreate, block, definition, file_name, 0); s != st::kSuccess) {
      problem = "creating it";
      return s;
    }
  }
  if (int s = fill_and_check(to, name, source, problem); s != st::kSuccess) {
    // What was made is no copy: it goes, so that the next copy finds no
    // file there to refuse.
    to.remove(name);
    return s;
  }
  // Set on success only; after a failure the caller's value stands.
  records = long(source.records.size());
  return st::kSuccess;
}

std::vector<std::string> record_manager_files(RecordManager& rm, const std::string& host_directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(host_directory, error)) {
    if (!entry.is_regular_file(error)) continue;
    const std::string name = entry.path().filename().string();
    // Opening is the test for a record-manager file, whatever the extension. It uses the name as
    // the host spells it; only the list has capitals.
    OpenFile f(rm, name, kReadOnlyMode);
    if (f.status() == st::kSuccess) names.push_back(in_capitals(name));
  }
  std::sort(names.begin(), names.end());
  // unique drops equal neighbours only, hence the sort before it. Host names that differ in case
  // alone, such as a.fel and A.FEL, become one entry.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

int copy_files(RecordManager& from, RecordManager& to, const std::vector<std::string>& names, bool replace,
               std::ostream& out, std::ostream& err) {
  int failed = 0;
  long files = 0, total = 0;
  for (const std::string& name : names) {
    std::string problem;
    long records = 0;
    const int s = copy_file(from, to, name, replace, problem, records);
    // The refusal is already worded in full, so it is printed without a status text. Like any
    // other failure it is remembered in the result while the loop goes on to the next name.
    if (s == kFileExists) {
      err << "qvdb: " << name << ": " << problem << "\n";
      failed = 1;
      continue;
    }
    if (s != st::kSuccess) {
      err << "qvdb: " << name << ": " << problem << ": " << status_text(s) << " (status " << s << ")\n";
      failed = 1;
      continue;
    }
    out << name << ": " << records << " records copied and compared\n";
    ++files;
    total += records;
  }
  out << files << " files, " << total << " records\n";
  return failed;
}

}  // namespace qvdb

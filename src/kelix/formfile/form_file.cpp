/*
 * Turns the bytes of a form file into an EngineForm, or into the reason it was refused.
 * load_form_file reads the file from disk and hands the bytes to read_form_file, which also works
 * on bytes already in memory. The header is checked first, because its blank count fixes the exact
 * file size and so makes the later reads stay within the bytes. The catalog record, the settings
 * and the blanks follow in that order, and the first fault found ends the reading.
 */
#include "kelix/formfile/form_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kelix/engine/layout_check.h"
#include "kelix/formfile/record_checks.h"
#include "records/kelix_form_file.h"

namespace kelix {

namespace {

using records::KelixFormFileLayout;
using records::KelixFormHeader;

// A file larger than this cannot be a form file (599 blanks need 54,234 bytes).
constexpr std::size_t kLargestReadable = 1 << 20;

FormFileResult refused(std::string why) { return {std::nullopt, std::move(why)}; }

// Copies the bytes into a record of its own, so the offset needs no alignment and the record
// outlives the buffer. The caller must have made sure that kSize bytes exist from `offset` on.
template <typename Record>
Record record_at(std::span<const uint8_t> bytes, std::size_t offset) {
  Record r;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), Record::kSize, r.bytes.begin());
  return r;
}

// The magic word and version come first, since the other fields have a known meaning only in a
// file of this kind and version. The count is limited before the file size is worked out from it.
std::optional<std::string> header_error(const KelixFormHeader& h, std::size_t file_size) {
  if (!h.magic_matches()) return std::string("it is not a kelix form file (no KELIXFRM magic word)");
  if (h.version() != KelixFormHeader::kCurrentVersion) {
    return "it is a form file of version " + std::to_string(h.version()) + "; this kelix reads version " +
           std::to_string(KelixFormHeader::kCurrentVersion);
  }
  if (h.record_size() != records::BlankRecord::kSize) {
    return "its blank records are " + std::to_string(h.record_size()) + " bytes, not 90";
  }
  if (h.reserved() != 0) return std::string("its header's reserved word is not 0");
  if (h.blank_count() > KelixFormHeader::kMaxBlanks) {
    return "it counts " + std::to_string(h.blank_count()) + " blanks, more than 599";
  }
  // Covers the end record as well: 3 blanks take 234 + 4 * 90 = 594 bytes. The size must match
  // exactly, so trailing bytes are refused too.
  const std::size_t expected = KelixFormFileLayout::file_size(h.blank_count());
  if (file_size != expected) {
    return "it is " + std::to_string(file_size) + " bytes long, but a form file of " +
           std::to_string(h.blank_count()) + " blanks is " + std::to_string(expected) + (file_size < expected ? " (cut short)" : "");
  }
  return std::nullopt;
}

}  // namespace

FormFileResult read_form_file(std::span<const uint8_t> bytes) {
  if (bytes.size() < KelixFormFileLayout::kBlanks) {
    // A short file that still has room for a header can be told apart from a form file that was
    // cut off, and gets the more useful reason.
    if (bytes.size() >= KelixFormHeader::kSize && !record_at<KelixFormHeader>(bytes, 0).magic_matches()) {
      return refused("it is not a kelix form file (no KELIXFRM magic word)");
    }
    return refused("it is " + std::to_string(bytes.size()) + " bytes long, too short for a kelix form file");
  }
  const auto header = record_at<KelixFormHeader>(bytes, KelixFormFileLayout::kHeader);
  if (auto why = header_error(header, bytes.size())) return refused(*why);

  EngineForm form;
  form.form = record_at<records::FormIndexRecord>(bytes, KelixFormFileLayout::kFormRecord);
  if (auto why = form_record_error(form.form)) return refused(*why);
  form.settings = record_at<records::SettingsBlock>(bytes, KelixFormFileLayout::kSettings);
  if (auto why = settings_error(form.settings)) return refused(*why);

  const std::size_t count = header.blank_count();
  // Runs to `count` inclusive, because the end record follows the counted blanks.
  for (std::size_t i = 0; i <= count; ++i) {
    form.blanks.push_back(
        record_at<records::BlankRecord>(bytes, KelixFormFileLayout::kBlanks + i * records::BlankRecord::kSize));
  }
  const std::size_t before_end = blanks_before_end(form.blanks);
  // Needed besides layout_error, which ignores what follows the first end record and would accept
  // a table that ends early. A larger `before_end` means that no record read was an end record.
  if (before_end != count) {
    return refused(before_end < count ? "an end record follows blank " + std::to_string(before_end) +
                                            ", but the header counts " + std::to_string(count) + " blanks"
                                      : "the record after the last blank is not the end record");
  }
  if (auto why = layout_error(form.blanks)) return refused(*why);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& b = form.blanks[i];
    // layout_error does not look at names. The search stays within the name field, so a NUL in a
    // later field does not count.
    if (std::memchr(b.data() + records::BlankRecord::kName, 0, records::BlankRecord::kNameSize) == nullptr) {
      return refused("the name of blank " + std::to_string(i + 1) + " is not ended by a NUL byte");
    }
  }
  return {std::move(form), ""};
}

// Failures after the open are kept in `error` instead of returned at once, so the descriptor is
// closed in one place. The text is taken from errno before close can change it.
FormFileResult load_form_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return refused(std::strerror(errno));
  std::vector<uint8_t> bytes;
  std::string error;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    // Opening a directory for reading succeeds, so it has to be caught here.
    error = "it is not a regular file";
  } else {
    uint8_t buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      // A read interrupted by a signal before it got any data is simply tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      bytes.insert(bytes.end(), buf, buf + n);
      // Checked after each block, so memory use stays bounded even if the file grows while it is
      // read: at most 1,048,576 + 65,536 bytes are gathered.
      if (bytes.size() > kLargestReadable) {
        error = "it is far too large for a kelix form file";
        break;
      }
    }
  }
  ::close(fd);
  if (!error.empty()) return refused(error);
  return read_form_file(bytes);
}

}  // namespace kelix

#pragma once
// The self-contained form file NAME.kxf that the print formatter reads: a
// 16-byte header, the 70-byte catalog record, the 148-byte settings block,
// then the form's 90-byte blank records up to and including the end record
// (the record whose `length` is -1). quorvel and qvform write it; kelix reads
// and checks it (src/kelix/formfile).
#include <cstdint>
#include <string>
#include <vector>

#include "records/blank_record.h"
#include "records/byte_record.h"
#include "records/form_index_record.h"
#include "records/settings_block.h"

namespace records {

struct KelixFormHeader : ByteRecord<16> {
  static constexpr std::size_t kMagic = 0, kVersion = 8, kBlankCount = 10, kRecordSize = 12, kReserved = 14;
  static constexpr std::size_t kMagicSize = 8;
  static constexpr char kMagicWord[kMagicSize + 1] = "KELIXFRM";
  static constexpr uint16_t kCurrentVersion = 1;
  // The blanks of one form, without the end record.
  static constexpr uint16_t kMaxBlanks = 599;

  uint16_t version() const { return u16(kVersion); }
  uint16_t blank_count() const { return u16(kBlankCount); }
  uint16_t record_size() const { return u16(kRecordSize); }
  uint16_t reserved() const { return u16(kReserved); }
  bool magic_matches() const {
    return std::equal(kMagicWord, kMagicWord + kMagicSize, bytes.begin() + kMagic);
  }
};

static_assert(sizeof(KelixFormHeader) == 16);

struct KelixFormFileLayout {
  static constexpr std::size_t kHeader = 0;
  static constexpr std::size_t kFormRecord = KelixFormHeader::kSize;                    // 16
  static constexpr std::size_t kSettings = kFormRecord + FormIndexRecord::kSize;        // 86
  static constexpr std::size_t kBlanks = kSettings + SettingsBlock::kSize;              // 234
  static constexpr std::size_t file_size(std::size_t blank_count) {
    return kBlanks + (blank_count + 1) * BlankRecord::kSize;
  }
};

static_assert(KelixFormFileLayout::kSettings == 86 && KelixFormFileLayout::kBlanks == 234);

// The file's bytes: `blanks` are the form's blanks in table order without an
// end record (at most 599 are written, as the resident program's copy of a
// layout holds); the end record is added after them.
inline std::vector<uint8_t> encode_kelix_form_file(const FormIndexRecord& form, const SettingsBlock& settings,
                                                   const std::vector<BlankRecord>& blanks) {
  const std::size_t count = std::min<std::size_t>(blanks.size(), KelixFormHeader::kMaxBlanks);
  KelixFormHeader header;
  std::copy(KelixFormHeader::kMagicWord, KelixFormHeader::kMagicWord + KelixFormHeader::kMagicSize,
            header.bytes.begin() + KelixFormHeader::kMagic);
  header.set_u16(KelixFormHeader::kVersion, KelixFormHeader::kCurrentVersion);
  header.set_u16(KelixFormHeader::kBlankCount, static_cast<uint16_t>(count));
  header.set_u16(KelixFormHeader::kRecordSize, static_cast<uint16_t>(BlankRecord::kSize));

  // Sized once and filled in place: each part lands at its own offset.
  std::vector<uint8_t> out(KelixFormFileLayout::file_size(count));
  auto at = out.begin();
  at = std::copy(header.bytes.begin(), header.bytes.end(), at);
  at = std::copy(form.bytes.begin(), form.bytes.end(), at);
  at = std::copy(settings.bytes.begin(), settings.bytes.end(), at);
  for (std::size_t i = 0; i < count; ++i) at = std::copy(blanks[i].bytes.begin(), blanks[i].bytes.end(), at);
  BlankRecord end;
  end.set_length(-1);
  std::copy(end.bytes.begin(), end.bytes.end(), at);
  return out;
}

}  // namespace records

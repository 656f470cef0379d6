#pragma once
// The first record of every layout database: the form's catalog fields in a
// 90-byte record marked by FFh at offset 58, where a blank has its type.
#include "records/blank_record.h"
#include "records/form_index_record.h"

namespace records {

struct LayoutHeader : ByteRecord<90> {
  static constexpr std::size_t kDescription = 17, kMark = 58, kLineSpacing = 59, kCharSpacing = 60,
                               kFeedType = 61, kFormLength = 62, kCustomScreen = 66, kCustomPrinting = 67,
                               kCopiesToKeep = 71, kFormName = 81;

  static LayoutHeader from_form(const FormIndexRecord& f) {
    LayoutHeader h;
    h.set_text(kDescription, FormIndexRecord::kDescriptionSize, f.description());
    h.bytes[kMark] = BlankRecord::kHeaderMark;
    h.bytes[kLineSpacing] = f.line_spacing();
    h.bytes[kCharSpacing] = f.char_spacing();
    h.bytes[kFeedType] = f.feed_type();
    h.set_u16(kFormLength, f.form_length());
    h.bytes[kCustomScreen] = f.custom_screen();
    h.bytes[kCustomPrinting] = f.custom_printing();
    h.set_text(kCopiesToKeep, FormIndexRecord::kCopiesToKeepSize, f.copies_to_keep());
    h.set_text(kFormName, FormIndexRecord::kNameSize, f.name());
    return h;
  }
};

static_assert(sizeof(LayoutHeader) == sizeof(BlankRecord));
static_assert(LayoutHeader::kMark == BlankRecord::kType);

}  // namespace records

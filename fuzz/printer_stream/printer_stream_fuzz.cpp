// Printer byte streams as any program may send them, read by the preview's
// interpreter: the first byte picks the printer family, the paper and a
// driver whose sequences the interpreter must recognise by role; the rest is
// the job. Every run must lie on a page, at a place on the paper's width or
// right of it, never above the page or below its bottom.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "quorvel/preview/job_interpreter.h"
#include "quorvel/preview/text_grid.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

qv::PrinterConfig driver_with_unusual_sequences() {
  qv::PrinterConfig config;
  config.sequences[qv::seq::kLineFeed] = {10, qv::kSequenceEnd};
  config.sequences[qv::seq::kReverseLineFeed] = {27, 'z', 1, qv::kSequenceEnd};
  config.sequences[qv::seq::kCompressedSpacing] = {27, 'y', qv::kSequenceEnd};
  config.sequences[qv::seq::kCompressedPitch] = {30, qv::kSequenceEnd};
  config.sequences[qv::seq::kReset] = {27, '@', qv::kSequenceEnd};
  return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using namespace qv::preview;
  const uint8_t pick = data[0];
  const PrinterFamily family = (pick & 1) ? PrinterFamily::kTwentyFourPin : PrinterFamily::kNinePin;
  Paper paper;
  paper.continuous = (pick & 2) != 0;
  paper.height = (pick & 4) ? 2 * kCompressedLine : 11 * kVerticalUnitsPerInch;
  qv::PrinterConfig config = (pick & 8) ? driver_with_unusual_sequences() : qv::PrinterConfig{};
  config.cr_flag = (pick & 16) ? 'Y' : 'N';

  const Interpretation r = interpret_job(std::span<const uint8_t>(data + 1, size - 1), config, family, paper);
  check(!r.pages.empty());
  check(r.skipped >= 0 && static_cast<std::size_t>(r.skipped) <= size);
  std::size_t characters = 0;
  for (const PreviewPage& page : r.pages) {
    for (const TextRun& run : page.runs) {
      check(!run.text.empty());
      check(run.x_in >= 0 && std::isfinite(run.x_in));
      check(run.y_in >= 0 && run.y_in < paper.height_in());
      check(run.char_width_in > 0);
      characters += run.text.size();
    }
    text_page(page);
  }
  check(characters < size);
  return 0;
}

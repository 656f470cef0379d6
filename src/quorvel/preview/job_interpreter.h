#pragma once
// The printer's view of a job: the bytes a printer would receive, read with
// the driver configuration that produced them, become pages of text runs at
// their physical places on the paper. A pure function: no files, no state.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "quorvel/preview/paper.h"
#include "quorvel/preview/printer_family.h"
#include "quorvel/printing/printer_state.h"

namespace qv::preview {

// Characters printed side by side at one pitch and in one style. Spaces end a
// run (they only move the head) unless they are underlined.
struct TextRun {
  double x_in = 0;           // left edge of the first character
  double y_in = 0;           // top of the line the head is on
  double char_width_in = 0.1;
  std::string text;          // code page 437 bytes
  bool bold = false;
  bool underline = false;
  bool operator==(const TextRun&) const = default;
};

struct PreviewPage {
  std::vector<TextRun> runs;
};

struct Interpretation {
  // Every page something was printed on, and the blank pages before them;
  // at least one.
  std::vector<PreviewPage> pages;
  int skipped = 0;          // control sequences stepped over, not understood or not drawn
  bool truncated = false;   // the job ends inside a control sequence
};

Interpretation interpret_job(std::span<const uint8_t> job, const PrinterConfig& config, PrinterFamily family,
                             const Paper& paper);

}  // namespace qv::preview

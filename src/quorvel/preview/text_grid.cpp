#include "quorvel/preview/text_grid.h"

#include <algorithm>
#include <cmath>

namespace qv::preview {

namespace {
// A page wider or longer than this is cut: no paper is, and a hostile job
// must not make the grid huge.
constexpr long kMaxColumns = 1000, kMaxLines = 2000;
}  // namespace

std::vector<std::string> text_page(const PreviewPage& page, double column_in, double line_in) {
  // Each line's grid is as fine as its narrowest characters.
  std::vector<double> line_column;
  auto line_of = [&](const TextRun& run) { return std::lround(run.y_in / line_in); };
  for (const TextRun& run : page.runs) {
    const long line = line_of(run);
    if (line < 0 || line >= kMaxLines) continue;
    const auto at = static_cast<std::size_t>(line);
    if (line_column.size() <= at) line_column.resize(at + 1, column_in);
    double& w = line_column[at];
    if (run.char_width_in > 0) w = std::min(w, run.char_width_in);
  }
  std::vector<std::string> lines(line_column.size());
  for (const TextRun& run : page.runs) {
    const long line = line_of(run);
    if (line < 0 || line >= kMaxLines) continue;
    std::string& text = lines[static_cast<std::size_t>(line)];
    const double w = line_column[static_cast<std::size_t>(line)];
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      const long column = std::lround((run.x_in + static_cast<double>(i) * run.char_width_in) / w);
      if (column < 0 || column >= kMaxColumns) continue;
      if (text.size() <= static_cast<std::size_t>(column)) text.resize(static_cast<std::size_t>(column) + 1, ' ');
      text[static_cast<std::size_t>(column)] = run.text[i];
    }
  }
  for (std::string& text : lines) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  return lines;
}

}  // namespace qv::preview

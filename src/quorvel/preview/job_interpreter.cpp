#include "quorvel/preview/job_interpreter.h"

#include <algorithm>
#include <array>

#include "quorvel/preview/escape_lengths.h"

namespace qv::preview {

namespace {

constexpr uint8_t kEsc = 27;

// Character widths in 1/120 inch.
constexpr int64_t kPica = 12, kElite = 10, kMicron = 8;
constexpr int64_t kCondensedPica = 7, kCondensedElite = 6;  // 17.14 and 20 characters per inch
constexpr int64_t kTabColumns = 8;

struct HeadState {
  int64_t x = 0;                   // 1/120 inch from the left edge of the paper
  int64_t y = 0;                   // 1/1080 inch from the top of the current page
  std::size_t page = 0;
  int64_t line_spacing = kNormalLine;
  int64_t pitch = kPica;
  bool condensed = false;
  bool double_width = false;
  bool bold = false;
  bool double_strike = false;
  bool underline = false;

  int64_t char_width() const {
    int64_t w = pitch;
    if (condensed) w = pitch == kPica ? kCondensedPica : pitch == kElite ? kCondensedElite : pitch;
    return double_width ? 2 * w : w;
  }
  // ESC @: every setting back to the printer's own; the paper stays where it
  // is and the head goes to the left edge.
  void reset() {
    const int64_t keep_y = y;
    const std::size_t keep_page = page;
    *this = HeadState{};
    y = keep_y;
    page = keep_page;
  }
};

// A driver sequence that is not a command of the printer family is still
// understood by the role the driver file gives it.
struct RoleSequence {
  int role = 0;
  std::vector<uint8_t> bytes;
};

std::vector<RoleSequence> role_sequences(const PrinterConfig& config) {
  std::vector<RoleSequence> out;
  for (int n = 0; n < kSequenceCount; ++n) {
    const auto& s = config.sequences[static_cast<std::size_t>(n)];
    RoleSequence r{n, {}};
    for (uint8_t b : s) {
      if (b == kSequenceEnd) break;
      r.bytes.push_back(b);
    }
    if (!r.bytes.empty()) out.push_back(std::move(r));
  }
  // Longest first, so a sequence is never cut short by one it begins with.
  std::stable_sort(out.begin(), out.end(),
                   [](const RoleSequence& a, const RoleSequence& b) { return a.bytes.size() > b.bytes.size(); });
  return out;
}

class Interpreter {
 public:
  Interpreter(const PrinterConfig& config, PrinterFamily family, const Paper& paper)
      : roles_(role_sequences(config)),
        cr_on_line_feed_(config.cr_flag == 'Y'),
        family_(family),
        paper_(paper) {}

  Interpretation run(std::span<const uint8_t> job) {
    std::size_t i = 0;
    while (i < job.size()) {
      const uint8_t b = job[i];
      if (b == kEsc) {
        i += escape(job.subspan(i));
      } else if (b < 32 || b == 127) {
        i += control(job.subspan(i));
      } else {
        print(b);
        ++i;
      }
    }
    if (result_.pages.empty()) result_.pages.emplace_back();
    return std::move(result_);
  }

 private:
  // The unit of ESC 3, ESC J and ESC j in 1/1080 inch.
  int64_t fine_unit() const { return family_ == PrinterFamily::kNinePin ? 5 : 6; }
  // The unit of ESC A.
  int64_t coarse_unit() const { return family_ == PrinterFamily::kNinePin ? 15 : 18; }

  void print(uint8_t b) {
    const int64_t width = head_.char_width();
    if (b == ' ' && !head_.underline) {
      head_.x += width;
      open_ = false;
      return;
    }
    PreviewPage& page = page_at(head_.page);
    const bool bold = head_.bold || head_.double_strike;
    if (open_ && !page.runs.empty()) {
      TextRun& run = page.runs.back();
      if (run_y_ == head_.y && run_end_ == head_.x && run_width_ == width && run.bold == bold &&
          run.underline == head_.underline) {
        run.text.push_back(static_cast<char>(b));
        run_end_ += width;
        head_.x += width;
        return;
      }
    }
    TextRun run;
    run.x_in = static_cast<double>(head_.x) / kHorizontalUnitsPerInch;
    run.y_in = static_cast<double>(head_.y) / kVerticalUnitsPerInch;
    run.char_width_in = static_cast<double>(width) / kHorizontalUnitsPerInch;
    run.text.assign(1, static_cast<char>(b));
    run.bold = bold;
    run.underline = head_.underline;
    page.runs.push_back(std::move(run));
    open_ = true;
    run_y_ = head_.y;
    run_width_ = width;
    run_end_ = head_.x + width;
    head_.x += width;
  }

  PreviewPage& page_at(std::size_t n) {
    if (result_.pages.size() <= n) result_.pages.resize(n + 1);
    return result_.pages[n];
  }

  void move_to_x(int64_t x) {
    head_.x = std::max<int64_t>(0, x);
    open_ = false;
  }

  // Paper forward (positive) or back (negative) by `units` of 1/1080 inch.
  void feed(int64_t units) {
    open_ = false;
    head_.y += units;
    while (head_.y >= paper_.height) {
      head_.y -= paper_.height;
      ++head_.page;
    }
    while (head_.y < 0) {
      if (!paper_.continuous || head_.page == 0) {
        head_.y = 0;  // the top of the sheet, or of the first form of the job
        break;
      }
      head_.y += paper_.height;
      --head_.page;
    }
  }

  void form_feed() {
    open_ = false;
    head_.x = 0;
    head_.y = 0;
    ++head_.page;
  }

  void line_feed() {
    if (cr_on_line_feed_) move_to_x(0);
    feed(head_.line_spacing);
  }

  // The driver sequence that begins here, when it is not a command the
  // interpreter knows; its length, or 0.
  std::size_t by_role(std::span<const uint8_t> b) {
    for (const RoleSequence& r : roles_) {
      if (r.bytes.size() <= b.size() && std::equal(r.bytes.begin(), r.bytes.end(), b.begin())) {
        apply_role(r.role);
        return r.bytes.size();
      }
    }
    return 0;
  }

  void apply_role(int role) {
    switch (role) {
      case seq::kLineFeed: line_feed(); break;
      case seq::kReverseLineFeed: feed(-head_.line_spacing); break;
      case seq::kHeadRight: move_to_x(head_.x + head_.char_width()); break;
      case seq::kHeadLeft: move_to_x(head_.x - head_.char_width()); break;
      case seq::kNormalSpacing: head_.line_spacing = kNormalLine; break;
      case seq::kCompressedSpacing: head_.line_spacing = kCompressedLine; break;
      case seq::kNormalPitch: head_.pitch = kPica; head_.condensed = false; break;
      case seq::kCompressedPitch: head_.pitch = kPica; head_.condensed = true; break;
      case seq::kReset: head_.reset(); break;
      default: break;  // initialisation and the unused sequence change nothing a preview shows
    }
  }

  std::size_t control(std::span<const uint8_t> b) {
    switch (b[0]) {
      case 0: case 7: case 17: case 19: case 24: case 127: return 1;  // no visible effect
      case 8: move_to_x(head_.x - head_.char_width()); return 1;
      case 9: {
        const int64_t tab = kTabColumns * head_.char_width();
        move_to_x((head_.x / tab + 1) * tab);
        return 1;
      }
      case 10: case 11: line_feed(); return 1;
      case 12: form_feed(); return 1;
      case 13: move_to_x(0); return 1;
      case 14: head_.double_width = true; open_ = false; return 1;
      case 15: head_.condensed = true; open_ = false; return 1;
      case 18: head_.condensed = false; open_ = false; return 1;
      case 20: head_.double_width = false; open_ = false; return 1;
      default: break;
    }
    if (const std::size_t n = by_role(b)) return n;
    ++result_.skipped;
    return 1;
  }

  std::size_t escape(std::span<const uint8_t> b) {
    const EscapeSpan span = escape_span(b, family_);
    if (!span.complete) {
      ++result_.skipped;
      result_.truncated = true;
      return b.size();
    }
    switch (span.kind) {
      case EscapeKind::kPlacement: placement(b); break;
      case EscapeKind::kNoEffect: break;
      case EscapeKind::kGraphics: ++result_.skipped; break;
      case EscapeKind::kUnknown:
        if (const std::size_t n = by_role(b)) return n;
        ++result_.skipped;
        break;
    }
    return span.length;
  }

  void placement(std::span<const uint8_t> b) {
    const int64_t n = b.size() > 2 ? b[2] : 0;
    switch (b[1]) {
      case '@': head_.reset(); break;
      case '0': head_.line_spacing = kVerticalUnitsPerInch / 8; break;
      case '1': head_.line_spacing = 7 * kVerticalUnitsPerInch / 72; break;
      case '2': head_.line_spacing = kNormalLine; break;
      case '3': head_.line_spacing = n * fine_unit(); break;
      case 'A': head_.line_spacing = n * coarse_unit(); break;
      case '+': head_.line_spacing = n * 3; break;  // n/360 inch
      case 'J': feed(n * fine_unit()); break;
      case 'j': feed(-n * fine_unit()); break;
      case 'P': head_.pitch = kPica; break;
      case 'M': head_.pitch = kElite; break;
      case 'g': head_.pitch = kMicron; break;
      case 0x0f: head_.condensed = true; break;
      case 0x0e: head_.double_width = true; break;
      case 'E': head_.bold = true; break;
      case 'F': head_.bold = false; break;
      case 'G': head_.double_strike = true; break;
      case 'H': head_.double_strike = false; break;
      case '-': head_.underline = n == 1 || n == '1'; break;
      case 'W': head_.double_width = n == 1 || n == '1'; break;
      case '!':
        head_.pitch = (n & 0x01) ? kElite : kPica;
        head_.condensed = (n & 0x04) != 0;
        head_.bold = (n & 0x08) != 0;
        head_.double_strike = (n & 0x10) != 0;
        head_.double_width = (n & 0x20) != 0;
        head_.underline = (n & 0x80) != 0;
        break;
      case '$': move_to_x((b[2] | (b[3] << 8)) * 2); break;  // n/60 inch from the left edge
      case '\\': {  // relative move in 1/120 inch; 24-pin letter quality (1/180) is not told apart
        const int16_t d = static_cast<int16_t>(b[2] | (b[3] << 8));
        move_to_x(head_.x + d);
        break;
      }
      default: break;
    }
  }

  std::vector<RoleSequence> roles_;
  bool cr_on_line_feed_;
  PrinterFamily family_;
  Paper paper_;
  HeadState head_;
  Interpretation result_;
  bool open_ = false;  // the last run may still grow
  int64_t run_y_ = 0, run_width_ = 0, run_end_ = 0;
};

}  // namespace

Interpretation interpret_job(std::span<const uint8_t> job, const PrinterConfig& config, PrinterFamily family,
                             const Paper& paper) {
  Paper sane = paper;
  if (sane.height <= 0) sane.height = 11 * kVerticalUnitsPerInch;
  return Interpreter(config, family, sane).run(job);
}

}  // namespace qv::preview

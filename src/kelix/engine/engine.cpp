/*
 * Turns captured bytes into printer output by walking the printed blanks of a form in order.
 * load_form and start_capture prepare the state; capture_char then collects a field, and a line
 * end, a full blank or a form feed prints it and moves on. The paper position is tracked so that
 * moves can be written as line ends and spaces. form_top marks where the current form's own output
 * begins: ready_output holds back what lies behind it until data arrives, and end_job can still
 * cut it off. take_output keeps that mark right as bytes leave the front.
 */
#include "kelix/engine/engine.h"

#include <algorithm>

#include "kelix/engine/layout_check.h"

namespace kelix {

namespace {

constexpr uint8_t kSequenceEnd = records::PrinterSettings::kTerminator;
constexpr int kMaxSequenceBytes = 9;
constexpr int kContinuousFormLines = 67;             // 11 inches at 6 lines per inch, plus one
constexpr int kContinuousCompressedFormLines = 265;  // 11 inches at 24 lines per inch, plus one

// Needs a target of 0 or more; -1 would become a huge index.
const records::BlankRecord& current_blank(const EngineState& s) {
  return s.form.blanks[static_cast<std::size_t>(s.target_blank)];
}

// CR: the field ends and the next printed blank (or the next form's first) follows.
void end_field(EngineState& s) {
  // The field is printed while target_blank still names its own blank; moving on first would put
  // it in the next one.
  flush_field(s);
  s.target_blank = next_printed_blank(s, s.target_blank + 1);
  if (s.target_blank == -1) advance_form(s);
  move_to_blank(s);
}

void start_form(EngineState& s) {
  std::fill(s.field_buffer.begin(), s.field_buffer.end(), uint8_t{0});
  s.paper_line = s.paper_column = 1;
  s.field_count = 0;
  s.target_blank = 0;
  emit_sequence(s, control::kReset);
  emit_sequence(s, s.form.form.line_spacing() == 'C' ? control::kCompressedSpacing : control::kNormalSpacing);
  emit_sequence(s, s.form.form.char_spacing() == 'C' ? control::kCompressedPitch : control::kNormalPitch);
  // The mark comes after the reset, spacing and pitch sequences, so these can be sent at once and
  // survive an empty job; only the positioning that follows is held back.
  s.form_top = s.output.size();
  s.form_top_sent = false;
  s.form_has_data = false;
}

}  // namespace

std::optional<std::string> load_form(EngineState& s, EngineForm form) {
  if (auto why = layout_error(form.blanks)) return why;
  form.blanks.resize(blanks_before_end(form.blanks) + 1);
  // Starting at 1 keeps the buffer from being empty and ignores the end record's length of -1.
  int longest = 1;
  for (const auto& b : form.blanks) longest = std::max<int>(longest, b.length());
  const NewlineMode newline = s.newline;
  // Everything but the newline mode is replaced, unsent output included, so output still wanted
  // has to be taken before loading.
  s = EngineState{};
  s.newline = newline;
  s.form = std::move(form);
  s.field_buffer.assign(static_cast<std::size_t>(longest), 0);
  return std::nullopt;
}

bool has_printed_blanks(const EngineState& s) { return !s.form.blanks.empty() && next_printed_blank(s, 0) != -1; }

std::optional<std::string> start_capture(EngineState& s) {
  if (!has_printed_blanks(s)) return std::string("The form has no printed blanks to capture into.");
  s.start_pending = true;
  s.after_cr = false;
  return std::nullopt;
}

int next_printed_blank(const EngineState& s, int from) {
  const auto& blanks = s.form.blanks;
  for (std::size_t j = static_cast<std::size_t>(std::max(from, 0)); j < blanks.size(); ++j) {
    if (blanks[j].length() == -1) return -1;
    if (blanks[j].print_flag() == 'Y') return static_cast<int>(j);
  }
  return -1;
}

void emit_sequence(EngineState& s, int n) {
  const uint8_t* seq = s.form.settings.data() + records::SettingsBlock::kSequences +
                       static_cast<std::size_t>(n) * records::PrinterSettings::kSequenceSize;
  for (int i = 0; i < kMaxSequenceBytes && seq[i] != kSequenceEnd; ++i) s.output.push(seq[i]);
}

void move_to_blank(EngineState& s) {
  if (s.target_blank < 0) return;
  const records::BlankRecord& b = current_blank(s);
  const int down = b.row() - s.paper_line;
  if (down > 0) {
    for (int i = 0; i < down; ++i) {
      s.output.push(kCr);
      s.output.push(kLf);
    }
    s.paper_column = 1;
  }
  const int right = b.column() - s.paper_column;
  if (right > 0) s.output.repeat(kSpace, static_cast<std::size_t>(right));
  s.paper_line = b.row();
  s.paper_column = b.column();
  s.field_count = 0;
}

void advance_form(EngineState& s) {
  if (s.form.form.feed_type() == 'C') {
    int lines = s.form.form.form_length();
    if (lines == 0) lines = s.form.form.line_spacing() == 'N' ? kContinuousFormLines : kContinuousCompressedFormLines;
    for (int i = s.paper_line; i < lines; ++i) {
      s.output.push(kCr);
      s.output.push(kLf);
    }
  } else {
    s.output.push(kCr);
    s.output.push(kLf);
    s.output.push(kFf);
  }
  s.target_blank = next_printed_blank(s, 0);
  s.field_count = 0;
  s.paper_line = s.paper_column = 1;
  s.form_top = s.output.size();
  s.form_top_sent = false;
  s.form_has_data = false;
}

void capture_char(EngineState& s, uint8_t c) {
  if (s.start_pending) {
    start_form(s);
    s.target_blank = next_printed_blank(s, 0);
    if (s.target_blank == -1) {
      // No printed blank: the byte passes through and the start stays pending.
      s.output.push(c);
      return;
    }
    move_to_blank(s);
    s.start_pending = false;
  }
  // The previous flag is read before it is overwritten, so the LF of a CR LF pair does not end a
  // second field. In "A\r\nB\n" the CR ends A, its LF is skipped, and the lone LF ends B when the
  // mode is any.
  const bool after_cr = s.after_cr;
  s.after_cr = c == kCr;
  switch (c) {
    case kLf:
      if (s.newline == NewlineMode::any && !after_cr) end_field(s);
      break;
    case kFf:
      // A form feed prints the field begun so far and gives up the form's remaining blanks.
      flush_field(s);
      advance_form(s);
      move_to_blank(s);
      break;
    case kCr:
      end_field(s);
      break;
    default:
      // A full blank passes the character on to the next printed blank that
      // has room (a blank of length 0 has none).
      while (s.field_count >= current_blank(s).length()) end_field(s);
      // The loop above leaves field_count below the blank's length, and load_form sized the buffer
      // for the longest blank, so the index fits.
      s.field_buffer[static_cast<std::size_t>(s.field_count)] = c;
      ++s.field_count;
      ++s.paper_column;
      s.form_has_data = true;
      break;
  }
}

void capture_bytes(EngineState& s, std::span<const uint8_t> bytes) {
  for (uint8_t c : bytes) capture_char(s, c);
}

void end_job(EngineState& s) {
  if (!s.start_pending) {
    if (s.field_count > 0) flush_field(s);
    // Once data was captured or part of the positioning was sent, the paper is no longer at the
    // top and has to be fed. Otherwise the unsent positioning is cut off and the paper stays put.
    if (s.form_has_data || s.form_top_sent) {
      advance_form(s);
    } else {
      s.output.bytes.resize(s.form_top);
    }
  }
  s.start_pending = true;
  s.after_cr = false;
}

std::size_t ready_output(const EngineState& s) {
  if (s.form_has_data || s.form_top_sent || s.start_pending) return s.output.size();
  return std::min(s.form_top, s.output.size());
}

void take_output(EngineState& s, std::size_t n) {
  n = std::min(n, s.output.size());
  s.output.bytes.erase(s.output.bytes.begin(), s.output.bytes.begin() + static_cast<std::ptrdiff_t>(n));
  // Taking more than form_top means part of the current form has gone out and can't be dropped.
  // With the mark at 6, taking 6 bytes moves it to 0 and leaves the positioning droppable; taking
  // 8 sets form_top_sent.
  if (n > s.form_top) {
    s.form_top = 0;
    s.form_top_sent = true;
  } else {
    s.form_top -= n;
  }
}

}  // namespace kelix

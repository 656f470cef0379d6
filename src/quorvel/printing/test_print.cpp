// Printer > Check: a page that shows whether the configured sequences work.
#include "quorvel/ui/message_numbers.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

// The literals are joined at compile time, so text must be a string literal; each line then
// carries its own CR, LF and final 0xFE byte.
#define QV_LINE(text) reinterpret_cast<const uint8_t*>(text "\r\n\xFE")

const uint8_t* const kNewLine = QV_LINE("");
const uint8_t* const kBelowLine = QV_LINE(".. and this line below if your printer has reverse linefeed. ");
const uint8_t* const kOnTopLine = QV_LINE("This line should appear on top. ");
const uint8_t* const kSixLine = QV_LINE("These lines should print at 6 lines per inch.");
const uint8_t* const kTenCpiLine = QV_LINE("** This line should be 5 inches long at 10 cpi. **");
const uint8_t* const kTwentyFourLine = QV_LINE("--These lines should print at 24 lines per inch.");
const uint8_t* const kDashLine = QV_LINE("--");
const uint8_t* const kSeventeenCpiLine = QV_LINE("** This line should be 3 inches long at 17 cpi. ***");
constexpr uint8_t kFormFeed = 12;

#undef QV_LINE

}  // namespace

void test_print(Quorvel& q) {
  if (printer_ready(q) != 0) {
    show_message(q, msg::kPrinterNotReady);
    return;
  }
  q.print.printer_on = true;
  send_control(q, seq::kReset);
  send_control(q, seq::kInit);
  send_control(q, seq::kNormalSpacing);

  if (!q.printer.sequence_empty(seq::kReverseLineFeed)) {
    send_sequence(q, kNewLine);
    send_sequence(q, kNewLine);
    send_sequence(q, kBelowLine);
    send_control(q, seq::kReverseLineFeed);
    send_control(q, seq::kReverseLineFeed);
    send_sequence(q, kOnTopLine);
    send_sequence(q, kNewLine);
  }

  for (int i = 0; i < 6; ++i) send_sequence(q, kSixLine);
  send_sequence(q, kNewLine);

  // The sample is 50 characters long, which makes 5 inches at 10 per inch.
  send_control(q, seq::kNormalPitch);
  send_sequence(q, kTenCpiLine);
  send_sequence(q, kNewLine);

  send_control(q, seq::kCompressedSpacing);
  send_sequence(q, kTwentyFourLine);
  // With the full line before and after, the 22 short ones make 24, one inch at this spacing.
  for (int i = 0; i < 22; ++i) send_sequence(q, kDashLine);
  send_sequence(q, kTwentyFourLine);
  send_control(q, seq::kNormalSpacing);
  send_sequence(q, kNewLine);

  // This sample has 51 characters, 3 inches at 17 per inch, so its third closing asterisk counts.
  send_control(q, seq::kCompressedPitch);
  send_sequence(q, kSeventeenCpiLine);
  send_sequence(q, kNewLine);
  send_byte(q, kFormFeed);

  // The reset keeps the compressed pitch from carrying over into whatever prints next.
  send_control(q, seq::kReset);
  q.print.printer_on = false;
}

}  // namespace qv

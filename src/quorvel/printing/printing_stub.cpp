// Placeholder until printing lands.
#include "quorvel/printing/printing.h"
namespace qv {
// A false result makes select_printer keep its answer of 0.
bool load_printer_config(Quorvel&, int) { return false; }
void save_printer_config(Quorvel&) {}
int select_printer(Quorvel&) { return 0; }
void printer_switch(Quorvel&, bool) {}
// Non-zero means not ready: the test page goes out only when this returns 0, so a 1 stops it
// before the first byte.
int printer_ready(Quorvel&) { return 1; }
void send_byte(Quorvel&, uint8_t) {}
void send_sequence(Quorvel&, const uint8_t*) {}
void send_control(Quorvel&, int) {}
void test_print(Quorvel&) {}
void set_top_margin(Quorvel&) {}
void set_left_margin(Quorvel&) {}
int print_copy(Quorvel&, int) { return -1; }
void end_print_job(Quorvel&) {}
}  // namespace qv

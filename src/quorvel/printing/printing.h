#pragma once
// Printer configuration, printer output and printing copies onto the form.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "quorvel/custom_screen/custom_screen_state.h"
#include "quorvel/printing/printer_state.h"
#include "records/settings_block.h"

namespace qv {

struct Quorvel;

// Entry 0 reads DEFAULT.PTR, entry n the driver of list.ptr entry n. False
// when the file could not be read (the configuration in memory is kept).
bool load_printer_config(Quorvel& q, int entry);
void save_printer_config(Quorvel& q);
int select_printer(Quorvel& q);             // chosen entry (1..18) after loading it, or 0
void printer_switch(Quorvel& q, bool on);
int printer_ready(Quorvel& q);              // 0 when the printer can print
void send_byte(Quorvel& q, uint8_t byte);
void send_sequence(Quorvel& q, const uint8_t* bytes);   // up to the terminator FEh
void send_control(Quorvel& q, int sequence_number);     // one of the 11 sequences
void test_print(Quorvel& q);
void set_top_margin(Quorvel& q);
void set_left_margin(Quorvel& q);
// Mode 1 formatted, 0 alignment: -1 nothing printed, 27 aborted, 0 done.
int print_copy(Quorvel& q, int mode);
// The same through the custom entry screen: the stored screen's text line by
// line (up to each line's last non-blank, 66 or 264 lines, or a continuous
// form's length) with the placed blanks' values at their screen places.
int print_custom(Quorvel& q, int mode);
// What printing through the custom screen reads once for any number of
// copies: the stored screen and the placed blanks in screen order.
struct CustomPrintJob {
  std::unique_ptr<CustomScreenState> stored;
  std::vector<int> order;
};
// Nothing (after message 44) when no blank is placed on the screen.
std::optional<CustomPrintJob> prepare_custom_print(Quorvel& q);
// One copy printed through a prepared job; results as print_copy.
int print_custom_copy(Quorvel& q, int mode, const CustomPrintJob& job);
// Type > Custom: asks whether to switch the form's custom printing on or off.
void toggle_custom_printing(Quorvel& q);
// Type > Multiple: a range of stored copies along one retrieval key, each
// printed formatted; the operator's copy is in the buffer again afterwards.
void print_range(Quorvel& q);
// The printer half of the resident program's settings block: the printer
// name, the 11 sequences (10 bytes each, ended by FEh), flag, margins, port.
records::PrinterSettings printer_settings(const Quorvel& q);
records::PrinterSettings printer_settings(const PrinterConfig& config);
// Ends the print job on the printer ports (a pipe sink's command finishes).
void end_print_job(Quorvel& q);

}  // namespace qv

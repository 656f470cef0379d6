#pragma once
// The command line of qvpreview.
#include <optional>
#include <string>
#include <vector>

#include "platform/recman/record_manager.h"
#include "quorvel/preview/printer_family.h"

namespace qvpreview {

struct Options {
  std::string job;                         // the printer byte stream
  std::string output;                      // OUT.pdf or OUT.png
  bool text = false;                       // the pages as text on standard output
  std::string dir = ".";                   // DEFAULT.PTR, FORM.FEX and layouts
  std::string driver;                      // a driver file instead of DEFAULT.PTR
  std::string form;                        // page size and legend from this form
  std::optional<qv::preview::PrinterFamily> family;
  std::optional<double> width_in;
  std::string background;
  double offset_x_in = 0, offset_y_in = 0;
  double scan_dpi = 300;
  double resolution = 150;                 // of PNG output
  bool grid = false;
  bool blanks = false;
  bool help = false;
  platform::DatabaseChoice database;       // where --form's catalog and layout are kept
};

// The options, or nothing and the reason in `error`.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string* error);

std::string usage_text();

}  // namespace qvpreview

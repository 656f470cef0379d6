// The date and time texts of copy stamps.
#include <cstdio>
#include <string>

#include "platform/codepage/ascii_case.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"

namespace qv {

const char kMonthNumbers[12][7] = {"JAN\0" "01", "FEB\0" "02", "MAR\0" "03", "APR\0" "04",
                                   "MAY\0" "05", "JUN\0" "06", "JUL\0" "07", "AUG\0" "08",
                                   "SEP\0" "09", "OCT\0" "10", "NOV\0" "11", "DEC\0" "12"};

namespace {

const char* const kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The C library's 24-character time text: "Www Mmm dd hh:mm:ss yyyy", the day
// padded with a blank.
std::string library_time_text(const std::tm& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kWeekdays[(t.tm_wday % 7 + 7) % 7],
                kMonths[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                1900 + t.tm_year);
  return buf;
}

}  // namespace

std::string date_time_text(Quorvel& q) {
  const std::string lib = library_time_text(q.machine.clock().now());
  // "Www Mmm dd" + "," + " yyyy" + " hh:mm:ss"
  return lib.substr(0, 10) + "," + lib.substr(19) + lib.substr(10, 9);
}

std::string date_stamp(Quorvel& q) {
  const std::string text = date_time_text(q);  // "Www Mmm dd, yyyy hh:mm:ss"
  const std::string month_name = text.substr(4, 3);
  std::string month = "00";
  for (const auto& pair : kMonthNumbers) {
    if (platform::equal_ignoring_ascii_case(pair, month_name)) month = pair + 4;
  }
  std::string day = text.substr(8, 2);
  if (day[0] == ' ') day[0] = '0';
  return text.substr(14, 2) + month + day + text.substr(17, 5);
}

}  // namespace qv

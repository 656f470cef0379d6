/*
 * Turns the command line of qvpreview into an Options value, or into one message that says why it
 * was refused. Words are read left to right, each value being checked as it is met, and the first
 * fault ends the parse. Rules that tie options together wait until the loop is over, so the order
 * of options on the line does not matter to them. Database options go through the platform
 * helpers, once before the loop and once after it.
 */
#include "preview_options.h"

#include "platform/machine/database_option.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace qvpreview {

namespace {

// Accepts text only if strtod uses all of it, so "12in" stops at the "i" and gives nothing.
std::optional<double> number(const std::string& text) {
  // With empty text strtod converts nothing and leaves `end` on the terminator, which would pass
  // the test below as 0.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an older value would otherwise
  // refuse a good number.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // "inf" and "nan" parse without an error, hence the isfinite test; it keeps NaN from slipping
  // through the callers' range comparisons.
  if (errno != 0 || *end != 0 || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The "=" belongs to the prefix, so a bare "--dir" does not match and ends as an unknown option,
// while "--dir=" matches with an empty value that the caller must judge.
bool value_of(const std::string& arg, const std::string& name, std::string* value) {
  const std::string prefix = "--" + name + "=";
  if (arg.rfind(prefix, 0) != 0) return false;
  *value = arg.substr(prefix.size());
  return true;
}

}  // namespace

// The defaults quoted here are typed by hand and must follow those in Options. The paper width is
// the exception: width_in stays empty when --width is not given.
std::string usage_text() {
  return "usage: qvpreview JOB -o OUT.pdf|OUT.png [options]\n"
         "       qvpreview JOB --text [options]\n"
         "Shows where a printer byte stream lands on the paper.\n"
         "  --driver=FILE.DRV     the printer configuration (else DEFAULT.PTR of the directory)\n"
         "  --dir=DIR             the working directory (DEFAULT.PTR, FORM.FEX, layouts); default .\n"
         "  --form=NAME           page size, feed and blank legend from this form\n"
         "  --database=URL        --form's catalog and layout on this PostgreSQL server\n"
         "  --schema=NAME         their schema there (default: the last folder name of --dir)\n"
         "  --printer=9pin|24pin  the printer family (else from the configuration)\n"
         "  --width=IN            paper width in inches (8.5)\n"
         "  --background=SCAN.png a scan of the blank form, drawn behind the text\n"
         "  --offset=X,Y          where the scan's top left corner lies, in inches (0,0)\n"
         "  --dpi=N               the scan's resolution (300)\n"
         "  --resolution=N        PNG pages' resolution (150)\n"
         "  --grid                a faint grid of print positions\n"
         "  --blanks              the form's blanks named at their places (needs --form)\n"
         "  --text                the pages as text, rounded to the character grid\n";
}

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string* error) {
  auto fail = [error](std::string message) -> std::optional<Options> {
    *error = std::move(message);
    return std::nullopt;
  };
  Options o;
  // A copy, because the helper needs a list it can change. The loop has no branch for --database
  // or --schema and would refuse them as unknown if they were still in it.
  std::vector<std::string> words = args;
  if (std::string reason = platform::take_database_options(words, o.database); !reason.empty()) return fail(reason);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& a = words[i];
    std::string v;
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "-o") {
      if (i + 1 >= words.size()) return fail("-o needs an output file");
      // The increment consumes the file name, which would otherwise be read next as a job or an
      // option.
      o.output = words[++i];
    } else if (value_of(a, "output", &v)) {
      o.output = v;
    } else if (a == "--text") {
      o.text = true;
    } else if (a == "--grid") {
      o.grid = true;
    } else if (a == "--blanks") {
      o.blanks = true;
    } else if (value_of(a, "dir", &v)) {
      if (v.empty()) return fail("--dir needs a directory");
      o.dir = v;
    } else if (value_of(a, "driver", &v)) {
      if (v.empty()) return fail("--driver needs a driver file");
      o.driver = v;
    } else if (value_of(a, "form", &v)) {
      if (v.empty()) return fail("--form needs a form name");
      o.form = v;
    } else if (value_of(a, "printer", &v)) {
      o.family = qv::preview::parse_printer_family(v);
      if (!o.family) return fail("--printer must be 9pin or 24pin");
    } else if (value_of(a, "width", &v)) {
      const auto w = number(v);
      if (!w || *w <= 0 || *w > 100) return fail("--width must be a width in inches, more than 0 and at most 100");
      o.width_in = *w;
    } else if (value_of(a, "background", &v)) {
      if (v.empty()) return fail("--background needs a PNG file");
      o.background = v;
    } else if (value_of(a, "offset", &v)) {
      const std::size_t comma = v.find(',');
      // Without the comma test, npos + 1 would wrap to 0 and y would be read from the whole text.
      // "0.25,-0.5" splits at index 4 into 0.25 and -0.5; "1,2,3" fails because y gets "2,3".
      const auto x = comma == std::string::npos ? std::nullopt : number(v.substr(0, comma));
      const auto y = comma == std::string::npos ? std::nullopt : number(v.substr(comma + 1));
      if (!x || !y || std::fabs(*x) > 100 || std::fabs(*y) > 100) return fail("--offset must be X,Y in inches");
      o.offset_x_in = *x;
      o.offset_y_in = *y;
    } else if (value_of(a, "dpi", &v)) {
      const auto d = number(v);
      if (!d || *d < 10 || *d > 4800) return fail("--dpi must be the scan's resolution, 10 to 4800");
      o.scan_dpi = *d;
    } else if (value_of(a, "resolution", &v)) {
      const auto d = number(v);
      if (!d || *d < 10 || *d > 1200) return fail("--resolution must be 10 to 1200 pixels to the inch");
      o.resolution = *d;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return fail("unknown option " + a);
    } else if (o.job.empty()) {
      o.job = a;
    } else {
      return fail("more than one job file: " + o.job + " and " + a);
    }
  }
  // Help skips the checks below, so it works without a job; a caller has to look at `help` before
  // using the other fields. A bad word anywhere on the line is still refused first.
  if (o.help) return o;
  if (o.job.empty()) return fail("no job file given");
  if (o.output.empty() && !o.text) return fail("give -o OUT.pdf, -o OUT.png or --text");
  if (o.blanks && o.form.empty()) return fail("--blanks needs --form=NAME");
  if (o.database.on_server() && o.form.empty()) return fail("--database is where --form's files are: give --form=NAME");
  // Waits for the loop to end because the schema offered as the default comes from the final
  // --dir.
  if (std::string reason = platform::settle_database_option(o.database, platform::schema_for_directory(o.dir));
      !reason.empty()) {
    return fail(reason);
  }
  if (!o.output.empty() && o.output == o.job) return fail("the output would overwrite the job");
  // With --text alone both names can be empty and so equal; the emptiness tests keep that from
  // being refused.
  if (!o.background.empty() && !o.output.empty() && o.output == o.background) {
    return fail("the output would overwrite the background");
  }
  return o;
}

}  // namespace qvpreview

/*
 * Carries a printer job from its file to preview pages or text. The printer configuration and the
 * optional form are read into one setup, which supplies the request for interpreting the bytes;
 * the interpreted pages then go to the text writer, the file writer or both. Results go to `out`
 * and messages to `err`, so the text or the list of files can be piped on without the messages.
 */
#include "preview_command.h"

#include <fstream>
#include <sstream>

#include "platform/codepage/cp437.h"
#include "quorvel/preview/form_source.h"
#include "quorvel/preview/paper.h"
#include "quorvel/preview/preview_request.h"
#include "quorvel/preview/text_grid.h"
#include "quorvel/printing/config_text.h"

namespace qvpreview {

namespace {

using namespace qv::preview;

// An empty file gives an empty string; nullopt means that the file could not be opened or read.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::string in_dir(const std::string& dir, const std::string& name) { return dir == "." ? name : dir + "/" + name; }

struct Setup {
  qv::PrinterConfig config;
  Paper paper;
  PageDecor decor;
};

// The configuration comes first because the form's blank labels are worked out from it. On failure
// the reason is already on `err`, and the caller has only to return its status.
std::optional<Setup> read_setup(const Options& o, std::ostream& err) {
  Setup s;
  // A driver path is used as given, while DEFAULT.PTR is looked for in the working directory.
  const std::string config_path = o.driver.empty() ? in_dir(o.dir, "DEFAULT.PTR") : o.driver;
  const std::optional<std::string> config_text = read_file(config_path);
  if (!config_text) {
    err << "qvpreview: cannot read the printer configuration " << config_path << "\n";
    return std::nullopt;
  }
  const std::optional<qv::PrinterConfig> config = qv::parse_printer_config(*config_text);
  if (!config) {
    err << "qvpreview: " << config_path << " is not a printer configuration (a value does not fit)\n";
    return std::nullopt;
  }
  s.config = *config;
  if (!o.form.empty()) {
    std::string problem;
    const std::optional<FormSource> form = read_form_source(o.dir, o.form, &problem, o.database);
    if (!form) {
      err << "qvpreview: " << problem << "\n";
      return std::nullopt;
    }
    s.paper = paper_for_form(form->record);
    s.decor.grid_line_in = form_line_in(form->record);
    s.decor.grid_column_in = form_column_in(form->record);
    if (o.blanks) s.decor.blanks = blank_labels(*form, s.config);
  }
  // Set after the form so that a width from the command line overrides the form's paper; without
  // either, the default Paper stays.
  if (o.width_in) s.paper.width_in = *o.width_in;
  s.decor.grid = o.grid;
  return s;
}

void report_skipped(int skipped, bool truncated, std::ostream& err) {
  if (skipped > 0) err << "qvpreview: " << skipped << " control sequence(s) not understood or not drawn were skipped\n";
  if (truncated) err << "qvpreview: the job ends inside a control sequence\n";
}

// The page heading appears only when there are several pages, so a one-page job comes out as its
// bare lines. Lines are code page 437 inside and are converted to UTF-8 on the way out.
void write_text_pages(const Interpretation& job, const PageDecor& decor, std::ostream& out) {
  for (std::size_t p = 0; p < job.pages.size(); ++p) {
    if (job.pages.size() > 1) out << "-- page " << p + 1 << " --\n";
    for (const std::string& line : text_page(job.pages[p], decor.grid_column_in, decor.grid_line_in)) {
      out << cp437::bytes_to_utf8(line) << "\n";
    }
  }
}

}  // namespace

int run_preview(const Options& o, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> job = read_file(o.job);
  if (!job) {
    err << "qvpreview: cannot read the job " << o.job << "\n";
    return 1;
  }
  const std::optional<Setup> setup = read_setup(o, err);
  if (!setup) return 1;
  // The span only views the bytes held by `job`, which must stay alive and unchanged while the
  // stream is interpreted.
  const auto* bytes = reinterpret_cast<const uint8_t*>(job->data());
  const std::span<const uint8_t> stream(bytes, job->size());

  PreviewRequest request;
  request.config = setup->config;
  request.family = o.family;
  request.paper = setup->paper;
  request.output.decor = setup->decor;
  request.output.png_dpi = o.resolution;
  if (!o.background.empty()) request.output.scan = ScanImage{o.background, o.scan_dpi, o.offset_x_in, o.offset_y_in};
  // Interpreted once, and the text and the files are both made from this result, so they show the
  // same pages.
  const Interpretation pages = interpret_job(stream, request);
  if (o.text) {
    write_text_pages(pages, setup->decor, out);
    report_skipped(pages.skipped, pages.truncated, err);
    // With an output name as well, the run goes on and writes the files after the text.
    if (o.output.empty()) return 0;
  }
  const PreviewResult result = write_preview(pages, request, o.output);
  if (!result.error.empty()) {
    err << "qvpreview: " << result.error << "\n";
    return 1;
  }
  // In text mode the skipped sequences were reported above; a second report would repeat the
  // messages.
  if (!o.text) report_skipped(result.skipped, result.truncated, err);
  for (const std::string& file : result.files) out << file << "\n";
  return 0;
}

}  // namespace qvpreview

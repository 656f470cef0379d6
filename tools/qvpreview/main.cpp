// qvpreview JOB -o OUT.pdf|OUT.png [options]: where a printer byte stream
// lands on the paper, drawn as PDF or PNG pages or shown as text.
#include <iostream>
#include <string>
#include <vector>

#include "preview_command.h"
#include "preview_options.h"
#include "quorvel/preview/drawing_caches.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "qvpreview " QV_VERSION "\n";
    return 0;
  }
  std::string error;
  const std::optional<qvpreview::Options> options = qvpreview::parse_options(args, &error);
  if (!options) {
    std::cerr << "qvpreview: " << error << "\n\n" << qvpreview::usage_text();
    return 2;
  }
  if (options->help) {
    std::cout << qvpreview::usage_text();
    return 0;
  }
  const int status = qvpreview::run_preview(*options, std::cout, std::cerr);
  qv::preview::release_drawing_caches();
  return status;
}

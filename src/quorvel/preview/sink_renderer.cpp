#include "quorvel/preview/sink_renderer.h"

#include "quorvel/preview/job_interpreter.h"
#include "quorvel/preview/preview_files.h"

namespace qv::preview {

platform::RenderResult SinkRenderer::render(const std::vector<uint8_t>& job, const std::string& path) {
  const SinkPreviewSettings now = settings ? settings() : SinkPreviewSettings{};
  const Interpretation pages = interpret_job(job, now.config, family_of(now.config), now.paper);
  bool prints = false;
  for (const PreviewPage& page : pages.pages) prints = prints || !page.runs.empty();
  if (!prints) return {false, ""};
  OutputOptions output;
  output.decor.width_in = now.paper.width_in;
  output.decor.height_in = now.paper.height_in();
  std::string problem = write_pdf(pages, output, path);
  return {problem.empty(), problem};
}

}  // namespace qv::preview

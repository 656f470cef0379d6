#include "quorvel/preview/sink_renderer.h"

#include "quorvel/preview/preview_request.h"

namespace qv::preview {

platform::RenderResult SinkRenderer::render(const std::vector<uint8_t>& job, const std::string& path) {
  const SinkPreviewSettings now = settings ? settings() : SinkPreviewSettings{};
  PreviewRequest request;
  request.config = now.config;
  request.paper = now.paper;
  request.kind = OutputKind::kPdf;  // whatever name the sink draws under
  const Interpretation pages = interpret_job(job, request);
  bool prints = false;
  for (const PreviewPage& page : pages.pages) prints = prints || !page.runs.empty();
  if (!prints) return {false, ""};
  const PreviewResult result = write_preview(pages, request, path);
  return {result.error.empty(), result.error};
}

}  // namespace qv::preview

#include "quorvel/preview/sink_renderer.h"

#include "quorvel/preview/preview_request.h"

namespace qv::preview {

std::string SinkRenderer::render(const std::vector<uint8_t>& job, const std::string& path) {
  const SinkPreviewSettings now = settings ? settings() : SinkPreviewSettings{};
  PreviewRequest request;
  request.config = now.config;
  request.paper = now.paper;
  return preview_job(job, request, path).error;
}

}  // namespace qv::preview

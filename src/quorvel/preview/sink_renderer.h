#pragma once
// The renderer quorvel gives its preview:DIR printer ports: each job drawn as
// a PDF with the printer configuration and the current form's paper as they
// are when the job ends.
#include <functional>
#include <memory>

#include "platform/printer/job_renderer.h"
#include "quorvel/preview/paper.h"
#include "quorvel/printing/printer_state.h"

namespace qv::preview {

struct SinkPreviewSettings {
  PrinterConfig config;
  Paper paper;
};

class SinkRenderer final : public platform::JobRenderer {
 public:
  // Asked at every job's end; until it is set the empty configuration and
  // 8.5 x 11 inch continuous paper are used.
  std::function<SinkPreviewSettings()> settings;

  std::string extension() const override { return ".pdf"; }
  // A job that places no text writes no file.
  platform::RenderResult render(const std::vector<uint8_t>& job, const std::string& path) override;
};

}  // namespace qv::preview

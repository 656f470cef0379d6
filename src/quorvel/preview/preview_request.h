#pragma once
// One preview from start to end: a job's bytes, the configuration that
// produced them and the paper, drawn into a PDF or PNG file chosen by the
// output name's extension.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "quorvel/preview/job_interpreter.h"
#include "quorvel/preview/preview_files.h"

namespace qv::preview {

enum class OutputKind { kPdf, kPng, kUnknown };
OutputKind output_kind(const std::string& path);

struct PreviewRequest {
  PrinterConfig config;
  std::optional<PrinterFamily> family;  // else from the configuration
  Paper paper;
  OutputOptions output;                 // decor's page size is set from `paper`
  std::optional<OutputKind> kind;       // else from the output name's extension
};

struct PreviewResult {
  std::string error;                    // empty on success
  std::vector<std::string> files;
  std::size_t pages = 0;
  int skipped = 0;
  bool truncated = false;
};

// The job read with the request's configuration, family and paper.
Interpretation interpret_job(std::span<const uint8_t> job, const PreviewRequest& request);
// An interpreted job drawn into `out_path`, sized to the request's paper.
PreviewResult write_preview(const Interpretation& pages, const PreviewRequest& request, const std::string& out_path);
// Both of the above.
PreviewResult preview_job(std::span<const uint8_t> job, const PreviewRequest& request, const std::string& out_path);

}  // namespace qv::preview

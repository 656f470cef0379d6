#include "quorvel/preview/preview_request.h"

#include "platform/codepage/ascii_case.h"

namespace qv::preview {

OutputKind output_kind(const std::string& path) {
  auto ends_with = [&path](std::string_view ext) {
    return path.size() > ext.size() &&
           platform::equal_ignoring_ascii_case(std::string_view(path).substr(path.size() - ext.size()), ext);
  };
  if (ends_with(".pdf")) return OutputKind::kPdf;
  if (ends_with(".png")) return OutputKind::kPng;
  return OutputKind::kUnknown;
}

Interpretation interpret_job(std::span<const uint8_t> job, const PreviewRequest& request) {
  return interpret_job(job, request.config, request.family.value_or(family_of(request.config)), request.paper);
}

PreviewResult write_preview(const Interpretation& pages, const PreviewRequest& request, const std::string& out_path) {
  PreviewResult result;
  const OutputKind kind = request.kind.value_or(output_kind(out_path));
  if (kind == OutputKind::kUnknown) {
    result.error = "the output " + out_path + " must end in .pdf or .png";
    return result;
  }
  result.pages = pages.pages.size();
  result.skipped = pages.skipped;
  result.truncated = pages.truncated;
  OutputOptions output = request.output;
  output.decor.width_in = request.paper.width_in;
  output.decor.height_in = request.paper.height_in();
  if (kind == OutputKind::kPdf) {
    result.error = write_pdf(pages, output, out_path);
    if (result.error.empty()) result.files.push_back(out_path);
  } else {
    result.error = write_png_pages(pages, output, out_path, &result.files);
  }
  return result;
}

PreviewResult preview_job(std::span<const uint8_t> job, const PreviewRequest& request, const std::string& out_path) {
  return write_preview(interpret_job(job, request), request, out_path);
}

}  // namespace qv::preview

/*
 * Collects a port's bytes in memory and turns them into one numbered file when the job ends, while
 * passing each byte on to an optional second sink. A job goes through send, then end_job, which
 * picks a free number and has the renderer draw it or keeps the raw bytes. The failure flag lasts
 * until the end of the job, and the last number used carries over between jobs.
 */
#include "platform/printer/preview_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/printer/job_renderer.h"
#include "platform/printer/printer_ports.h"

namespace platform {

namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool write_file(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing writes out what is still buffered, so a late write error shows in the state tested
  // next.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

PreviewSink::PreviewSink(std::string dir, std::unique_ptr<PortSink> onward, const SinkOptions& options)
    : dir_(std::move(dir)),
      onward_(std::move(onward)),
      options_(options) {}

// A job still open at destruction is ended like any other, while the onward sink is still alive.
PreviewSink::~PreviewSink() { end_job(); }

// Makes the directory when it is missing, so even a status query can create it. Only the last part
// of the path is made; its parent must exist.
bool PreviewSink::directory_usable() {
  if (dir_.empty()) return false;
  struct stat st {};
  if (::stat(dir_.c_str(), &st) != 0) {
    if (errno != ENOENT || ::mkdir(dir_.c_str(), 0777) != 0) return false;
    // The first stat failed and filled in nothing, so the type test below needs a second one.
    if (::stat(dir_.c_str(), &st) != 0) return false;
  }
  return S_ISDIR(st.st_mode) && ::access(dir_.c_str(), W_OK | X_OK) == 0;
}

uint8_t PreviewSink::status() {
  if (failed_ || !directory_usable()) return printer_status::kNotReady;
  return onward_ ? onward_->status() : printer_status::kReady;
}

uint8_t PreviewSink::send(uint8_t byte) {
  // A job of exactly kMaxJobBytes (268,435,456) still fits; the byte after it sets the flag. Later
  // bytes are not stored but still go onward.
  if (!failed_ && job_.size() >= kMaxJobBytes) failed_ = true;
  if (!failed_) job_.push_back(byte);
  const uint8_t onward = onward_ ? onward_->send(byte) : printer_status::kReady;
  return failed_ ? printer_status::kNotReady : onward;
}

void PreviewSink::flush() {
  if (onward_) onward_->flush();
}

void PreviewSink::end_job() {
  if (onward_) onward_->end_job();
  if (!job_.empty() && directory_usable()) write_job();
  job_.clear();
  // clear() alone keeps the capacity, so one huge job would hold its memory for the rest of the
  // run.
  job_.shrink_to_fit();
  failed_ = false;
}

// The first free number after the last one used: files a person left in the
// directory, or an earlier run's, are never overwritten.
std::string PreviewSink::next_stem() {
  const std::string extension = options_.preview_renderer ? options_.preview_renderer->extension() : ".prn";
  for (;;) {
    ++last_number_;
    char name[32];
    std::snprintf(name, sizeof name, "/preview-%04d", last_number_);
    const std::string stem = dir_ + name;
    // All three names must be free, since a job may end up as a drawing or as .prn with .txt. With
    // 0001.pdf and 0002.prn present, the result is 0003.
    if (!exists(stem + extension) && !exists(stem + ".prn") && !exists(stem + ".txt")) return stem;
  }
}

void PreviewSink::write_job() {
  const std::string stem = next_stem();
  if (options_.preview_renderer) {
    // Drawn under a temporary name and named only when complete, so a
    // drawing that fails part way never sits beside the kept job.
    const std::string path = stem + options_.preview_renderer->extension();
    const std::string drawing = path + ".tmp";
    RenderResult result = options_.preview_renderer->render(job_, drawing);
    if (result.drawn && std::rename(drawing.c_str(), path.c_str()) != 0) {
      // A failed rename is treated as a failed drawing, so the raw job is still kept below.
      result = {false, "cannot name the drawing " + path + " (" + std::strerror(errno) + ")"};
    }
    if (result.drawn) return;
    // Also covers a renderer that gave up part way; if there is no such file, the call does
    // nothing that matters.
    std::remove(drawing.c_str());
    if (result.problem.empty()) {
      --last_number_;  // the job printed nothing: the number stays free for the next job
      return;
    }
    const std::string why = "The preview of this job could not be drawn: " + result.problem + "\n";
    write_file(stem + ".txt", why.data(), why.size());
  }
  write_file(stem + ".prn", job_.data(), job_.size());
}

}  // namespace platform

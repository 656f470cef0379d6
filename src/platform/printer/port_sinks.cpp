/*
 * Turns three port specifications into sinks and routes the numbered ports to them. The factory
 * picks a sink by the form of the specification and calls itself for the part after a preview's
 * comma, so sinks can be chained. An unmapped port holds a null sink, which reads as not ready and
 * is passed over when jobs end or buffers are flushed.
 */
#include "platform/printer/port_sinks.h"

#include <sys/stat.h>

#include "platform/printer/command_words.h"
#include "platform/printer/file_sink.h"
#include "platform/printer/pipe_sink.h"
#include "platform/printer/preview_sink.h"

namespace platform {

namespace {

constexpr const char* kDefaultLpt1 = "LPT1.PRN";

// A relative path taken from the working directory; an empty one stays empty.
std::string resolve_path(const std::string& path, const SinkOptions& options) {
  if (path.empty() || path[0] == '/' || options.working_dir.empty()) return path;
  return options.working_dir + "/" + path;
}

class HostPrinterPorts final : public PrinterPorts {
 public:
  HostPrinterPorts(const std::array<std::string, 3>& specs, const SinkOptions& options) {
    for (std::size_t i = 0; i < sinks_.size(); ++i) {
      // Both branches yield a temporary string, which the reference keeps alive for this pass.
      // Only index 0 gets the default; an empty specification elsewhere gives a null sink.
      const std::string& spec = specs[i].empty() && i == 0 ? std::string(kDefaultLpt1) : specs[i];
      sinks_[i] = make_port_sink(spec, options);
    }
  }
  uint8_t send(int port, uint8_t byte) override {
    PortSink* sink = at(port);
    if (sink == nullptr) return printer_status::kNotReady;
    return sink->send(byte);
  }
  uint8_t status(int port) override {
    PortSink* sink = at(port);
    return sink == nullptr ? printer_status::kNotReady : sink->status();
  }
  void end_job() override {
    for (auto& sink : sinks_) {
      if (sink) sink->end_job();
    }
  }
  void flush() override {
    for (auto& sink : sinks_) {
      if (sink) sink->flush();
    }
  }

 private:
  PortSink* at(int port) {
    // The range is checked before the cast, as -1 would turn into a huge index.
    if (port < 0 || port >= static_cast<int>(sinks_.size())) return nullptr;
    return sinks_[static_cast<std::size_t>(port)].get();
  }
  std::array<std::unique_ptr<PortSink>, 3> sinks_;
};

}  // namespace

std::unique_ptr<PortSink> make_port_sink(const std::string& spec, const SinkOptions& options) {
  if (spec.empty()) return nullptr;
  constexpr std::string_view kPreview = "preview:";
  // Tested before the pipe sign, so in "preview:out,|true" the pipe belongs to the onward sink.
  if (spec.rfind(kPreview, 0) == 0) {
    const std::string rest = spec.substr(kPreview.size());
    // Only the first comma splits: "out,paper.prn" gives the directory "out" and the specification
    // "paper.prn". Without a comma, substr(0, npos) takes the whole rest.
    const std::size_t comma = rest.find(',');
    std::unique_ptr<PortSink> onward;
    if (comma != std::string::npos) onward = make_port_sink(rest.substr(comma + 1), options);
    return std::make_unique<PreviewSink>(resolve_path(rest.substr(0, comma), options), std::move(onward), options);
  }
  if (spec[0] == '|') {
    std::optional<std::vector<std::string>> words = split_command_words(std::string_view(spec).substr(1));
    // A command line that cannot be split still gets a sink, with an empty word list, rather than
    // a null one.
    return std::make_unique<PipeSink>(words ? std::move(*words) : std::vector<std::string>{}, options);
  }
  const std::string path = resolve_path(spec, options);
  struct stat st {};
  // stat follows symbolic links, so a link to a device counts as a device.
  const bool exists = ::stat(path.c_str(), &st) == 0;
  // Devices and FIFOs are written as they are; a missing name under /dev is a
  // device that is not there, never a file to create.
  const bool device = exists ? (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) : path.rfind("/dev/", 0) == 0;
  return std::make_unique<FileSink>(path, device, options);
}

std::unique_ptr<PrinterPorts> make_host_printer_ports(const std::array<std::string, 3>& specs,
                                                      const SinkOptions& options) {
  return std::make_unique<HostPrinterPorts>(specs, options);
}

std::unique_ptr<PrinterPorts> make_host_printer_ports(const std::array<std::string, 3>& specs,
                                                      const std::string& working_dir) {
  SinkOptions options;
  options.working_dir = working_dir;
  return make_host_printer_ports(specs, options);
}

}  // namespace platform

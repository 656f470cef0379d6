/*
 * Gathers a port's bytes and writes them to a file or device through a non-blocking descriptor.
 * The first byte opens it, and the buffer is written out when it reaches flush_at, on flush or at
 * the end of the job. A failed open or write during send sets failed_, after which send and status
 * answer "not ready" until end_job clears it and closes the descriptor, so that the next job opens
 * the path afresh.
 */
#include "platform/printer/file_sink.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/printer/fd_writer.h"
#include "platform/printer/printer_ports.h"

namespace platform {

namespace {

std::string directory_of(const std::string& path) {
  // "job.txt" gives ".", "/job.txt" gives "/", and "/out/job.txt" gives "/out".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The parallel-port status register as the Linux printer drivers report it
// (LPGETSTATUS), mapped to the BIOS bits: nERROR is active low there.
uint8_t bios_bits_from_driver(int raw) {
  // With just LP_PSELECD and LP_PERRORP set the result is kNotBusy and kSelected; a raw value of 0
  // gives kNotBusy and kIoError.
  uint8_t bits = printer_status::kNotBusy;
  if ((raw & LP_PSELECD) != 0) bits |= printer_status::kSelected;
  if ((raw & LP_POUTPA) != 0) bits |= printer_status::kOutOfPaper;
  if ((raw & LP_PERRORP) == 0) bits |= printer_status::kIoError;
  return bits;
}

}  // namespace

FileSink::FileSink(std::string path, bool device, const SinkOptions& options)
    : path_(std::move(path)), device_(device), options_(options) {}

FileSink::~FileSink() {
  flush();
  close_sink();
}

bool FileSink::open_sink() {
  if (fd_ >= 0) return true;
  // O_NONBLOCK also covers the open: a FIFO without a reader fails at once instead of hanging the
  // program.
  const int flags = device_ ? (O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                            : (O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  do {
    fd_ = ::open(path_.c_str(), flags, 0666);
  } while (fd_ < 0 && errno == EINTR);
  return fd_ >= 0;
}

void FileSink::close_sink() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

uint8_t FileSink::device_status() {
  int raw = 0;
  if (ioctl(fd_, LPGETSTATUS, &raw) != 0) return printer_status::kReady;  // the driver does not say
  return bios_bits_from_driver(raw);
}

uint8_t FileSink::status() {
  if (failed_) return printer_status::kNotReady;
  if (device_) {
    if (!open_sink()) return printer_status::kNotReady;
    return device_status();
  }
  // Unlike a device, a file is not opened for a status request, so merely asking does not create
  // it.
  if (fd_ >= 0) return printer_status::kReady;
  // A file is ready when it can be written, or created where it would go.
  const bool writable = ::access(path_.c_str(), F_OK) == 0 ? ::access(path_.c_str(), W_OK) == 0
                                                           : ::access(directory_of(path_).c_str(), W_OK | X_OK) == 0;
  return writable ? printer_status::kReady : printer_status::kNotReady;
}

uint8_t FileSink::send(uint8_t byte) {
  if (failed_) return printer_status::kNotReady;
  if (!open_sink()) {
    failed_ = true;
    return printer_status::kNotReady;
  }
  pending_.push_back(byte);
  if (pending_.size() >= options_.flush_at) flush();
  return failed_ ? printer_status::kNotReady : printer_status::kReady;
}

void FileSink::flush() {
  if (pending_.empty()) return;
  if (!failed_ && fd_ >= 0 &&
      write_all(fd_, pending_.data(), pending_.size(), options_.stall_ms) != WriteResult::kDone) {
    failed_ = true;
    close_sink();
  }
  // Dropped after a failure too, so the lost bytes cannot turn up in the next job.
  pending_.clear();
}

void FileSink::end_job() {
  flush();
  close_sink();
  failed_ = false;
}

}  // namespace platform

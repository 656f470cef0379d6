/*
 * Runs one print job through an engine state of its own. The form is loaded and capture started
 * before any input is read; then each chunk is captured and whatever the engine releases is
 * written before the next read. The end of input closes the job and sends what is left. A failure
 * stops the run and comes back as text, while bytes already written stay written.
 */
#include "kelix/cli/filter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kelix/engine/engine.h"
#include "kelix/formfile/form_file.h"

namespace kelix {

namespace {

constexpr std::size_t kChunk = 1 << 16;

FilterResult failed(std::string why) { return {false, std::move(why)}; }

// Writes the first n bytes of the output and removes them; false on a write error.
bool send(EngineState& s, std::size_t n, int out, std::string& error) {
  std::size_t done = 0;
  while (done < n) {
    // A write may take fewer bytes than offered: if 40 of 100 go out, the next round offers the
    // other 60.
    const ssize_t w = ::write(out, s.output.bytes.data() + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      error = std::string("cannot write the formatted job: ") + std::strerror(errno);
      return false;
    }
    done += static_cast<std::size_t>(w);
  }
  take_output(s, n);
  return true;
}

}  // namespace

FilterResult run_filter(const std::string& form_file, NewlineMode newline, int in, int out) {
  FormFileResult file = load_form_file(form_file);
  if (!file.form) return failed(form_file + ": " + file.error);
  EngineState s;
  // Set before load_form, which rebuilds the state but carries this mode over.
  s.newline = newline;
  if (auto why = load_form(s, std::move(*file.form))) return failed(form_file + ": " + *why);
  if (auto why = start_capture(s)) return failed(form_file + ": " + *why);

  std::vector<uint8_t> chunk(kChunk);
  std::string error;
  for (;;) {
    const ssize_t n = ::read(in, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(std::string("cannot read the print job: ") + std::strerror(errno));
    if (n == 0) break;
    capture_bytes(s, std::span<const uint8_t>(chunk.data(), static_cast<std::size_t>(n)));
    if (!send(s, ready_output(s), out, error)) return failed(error);
  }
  end_job(s);
  if (!send(s, s.output.size(), out, error)) return failed(error);
  return {true, ""};
}

}  // namespace kelix

// Type > Formatted on a form of 599 blanks, printed through the host printer
// port to a file (the default LPT1.PRN), one job per copy. Run by hand.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/machine/test_machine.h"
#include "platform/printer/port_sinks.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"

namespace {

// A keyboard on which no key is ever pressed.
class NoKeys final : public platform::KeyboardDevice {
 public:
  bool key_waiting() override { return false; }
  // Waiting for a key that never comes would hang the run for good, so a prompt that asks for one
  // ends it at once.
  uint16_t wait_key() override { std::abort(); }
};

void set_sequence(qv::PrinterConfig& c, int n, std::string_view bytes) {
  auto& s = c.sequences[static_cast<std::size_t>(n)];
  // Filling the whole sequence first leaves end markers behind the copied bytes; bytes must fit,
  // as memcpy does not check.
  s.fill(qv::kSequenceEnd);
  std::memcpy(s.data(), bytes.data(), bytes.size());
}

// 599 blanks, ten to a line on 60 lines, of every type, each holding a value.
void fill_form(qv::Quorvel& q) {
  const char types[] = {'L', 'R', 'C', 'N', 'D', 'T'};
  const char* values[] = {"Acme", "1234", "mid", "42.50", "88/02/29", "09:30 AM"};
  qv::clear_table(q.blanks);
  uint16_t offset = qv::kFirstValueOffset;
  for (int i = 0; i < qv::kMaxBlanks; ++i) {
    records::BlankRecord& b = q.blanks[i];
    qv::init_new_blank(b, static_cast<uint16_t>(i / 10 + 1), static_cast<uint16_t>((i % 10) * 8 + 1));
    const int t = i % 6;
    b.set_type(static_cast<uint8_t>(types[t]));
    // Dates and times need 8 characters, which fills the whole 8-column step; the other types take
    // 6 and leave two columns free.
    b.set_length(t >= 4 ? 8 : 6);
    b.set_data_offset(offset);
    std::strcpy(q.copy.value(offset), values[t]);
    // The extra byte is for the zero that strcpy writes, so the next value does not overwrite the
    // end of this one.
    offset = static_cast<uint16_t>(offset + b.length() + 1);
    ++q.blanks.blank_count;
  }
  qv::set_end_marker(q.blanks);
  q.index.record.set_line_spacing('N');
  q.index.record.set_char_spacing('N');
  q.index.record.set_feed_type('H');
  set_sequence(q.printer, qv::seq::kReset, "\x1b@");
  set_sequence(q.printer, qv::seq::kNormalSpacing, "\x1b" "2");
  set_sequence(q.printer, qv::seq::kNormalPitch, "\x1bP\x12");
  q.printer.left_margin = 2;
}

void BM_PrintCopyToFile(benchmark::State& state) {
  char dir_template[] = "/tmp/qv_print_bench_XXXXXX";
  if (mkdtemp(dir_template) == nullptr) std::abort();
  const std::string dir = dir_template;
  {
    auto machine = std::make_unique<platform::Machine>(
        std::make_unique<platform::TestFrontEnd>(true), std::make_unique<NoKeys>(),
        std::make_unique<platform::TestClock>(), platform::make_host_printer_ports({"", "", ""}, dir),
        platform::DosFs(dir));
    auto q = std::make_unique<qv::Quorvel>(*machine);
    fill_form(*q);
    const std::string out = dir + "/LPT1.PRN";
    // One untimed copy in a new directory leaves a file that holds just that job, so its size is
    // the number of bytes per copy.
    qv::print_copy(*q, 1);
    qv::end_print_job(*q);
    state.counters["bytes_per_copy"] = static_cast<double>(std::filesystem::file_size(out));
    std::filesystem::resize_file(out, 0);
    for (auto _ : state) {
      benchmark::DoNotOptimize(qv::print_copy(*q, 1));
      qv::end_print_job(*q);
      if (state.iterations() % 256 == 0) {
        // The clock stands still while the file is emptied, so this upkeep is not counted as
        // printing.
        state.PauseTiming();
        std::filesystem::resize_file(out, 0);
        state.ResumeTiming();
      }
    }
    // q was built on a reference to the machine, so it has to go first; the directory goes last,
    // when both are gone.
    q.reset();
    machine.reset();
    std::filesystem::remove_all(dir);
  }
}

}  // namespace

BENCHMARK(BM_PrintCopyToFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

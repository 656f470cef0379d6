// kelix panel from opening to drawn: connecting to a running resident (hello
// and the segment), its panel status, the panel drawn over a blank screen and
// the first frame rendered for the terminal. The resident runs on a thread of
// its own in a temporary runtime directory. Also the model alone: drawing and
// rendering one frame.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "kelix/panel/channel_panel_link.h"
#include "kelix/panel/panel.h"
#include "kelix/resident/resident.h"
#include "platform/resident/channel_client.h"
#include "platform/resident/resident_dir.h"
#include "platform/video/renderer.h"

namespace {

namespace fs = std::filesystem;

platform::Display blank_screen() {
  platform::Display d;
  for (int row = 0; row < platform::Display::kRows; ++row) {
    for (int col = 0; col < platform::Display::kCols; ++col) {
      d.ch(row, col) = ' ';
      d.attr(row, col) = 0x07;
    }
  }
  return d;
}

// A resident serving on a thread until it is asked to stop.
class ResidentOnAThread {
 public:
  ResidentOnAThread() {
    char tmpl[] = "/tmp/kelix-panel-bench-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    dir_ = platform::resident::resident_dir_path();
    kelix::CommandLine options;
    options.kind = kelix::CommandLine::Kind::install;
    options.foreground = true;
    options.port_sinks[0] = (root_ / "LPT1.PRN").string();
    std::atomic<bool> failed = false;
    thread_ = std::thread([this, options, &failed] {
      kelix::ResidentState s;
      std::string error;
      if (kelix::set_up_resident(s, options, error) != kelix::SetupOutcome::ready) {
        failed = true;
        return;
      }
      kelix::run_resident(s);
    });
    std::string error;
    while (!failed && !platform::resident::ChannelClient::connect(dir_, error)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ok_ = !failed;
  }
  ~ResidentOnAThread() {
    std::string error;
    if (auto c = platform::resident::ChannelClient::connect(dir_, error)) {
      c->request({platform::resident::Kind::stop, 0, ""});
    }
    thread_.join();
    fs::remove_all(root_);
  }
  bool ok() const { return ok_; }
  const std::string& dir() const { return dir_; }

 private:
  fs::path root_;
  std::string dir_;
  std::thread thread_;
  bool ok_ = false;
};

void BM_PanelOpenToDrawn(benchmark::State& state) {
  ResidentOnAThread resident;
  if (!resident.ok()) {
    state.SkipWithError("the resident could not start");
    return;
  }
  const platform::Display under = blank_screen();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::unique_ptr<kelix::ChannelPanelLink> link = kelix::ChannelPanelLink::connect(resident.dir());
    if (!link) {
      state.SkipWithError("no answer from the resident");
      break;
    }
    kelix::PanelSession session = kelix::open_panel(*link, under, false);
    platform::Display screen = under;
    kelix::draw_panel(session, screen);
    platform::TerminalRenderer renderer({true, platform::GlyphMode::kUtf8});
    std::string out;
    renderer.render(screen, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["frame_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PanelOpenToDrawn)->Unit(benchmark::kMicrosecond);

// The model without the channel: a fake resident that answers at once.
struct InstantLink final : kelix::PanelLink {
  std::optional<kelix::PanelStatus> status() override {
    kelix::PanelStatus s;
    s.form_name = "INVOICE";
    return s;
  }
  std::optional<kelix::LinkAnswer> set_capture(bool) override { return kelix::LinkAnswer{true, ""}; }
  std::optional<kelix::LinkAnswer> advance() override { return kelix::LinkAnswer{true, ""}; }
  std::optional<kelix::LinkAnswer> uninstall() override { return kelix::LinkAnswer{false, ""}; }
};

void BM_PanelDrawAndRender(benchmark::State& state) {
  InstantLink link;
  const platform::Display under = blank_screen();
  for (auto _ : state) {
    kelix::PanelSession session = kelix::open_panel(link, under, false);
    platform::Display screen = under;
    kelix::draw_panel(session, screen);
    platform::TerminalRenderer renderer({true, platform::GlyphMode::kUtf8});
    std::string out;
    renderer.render(screen, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PanelDrawAndRender)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

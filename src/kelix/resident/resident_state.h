#pragma once
// Everything the resident process owns: its channel, the shared segment, the
// form it formats onto (a snapshot taken at load commit), its clients and its
// capture ports.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelix/cli/command_line.h"
#include "kelix/engine/engine_state.h"
#include "platform/printer/port_sink.h"
#include "platform/resident/channel_server.h"
#include "platform/resident/segment.h"

namespace kelix {

// One printer port that other programs print to: a FIFO in the per-user
// directory. Between jobs kelix holds a writer of its own, so the FIFO never
// reports end of file; while a job runs it lets go, so the job's end of file
// (its writers closed) ends the job.
struct CapturePort {
  std::string name;       // "LPT1"
  std::string fifo_path;
  int read_fd = -1;
  int own_writer = -1;
  std::unique_ptr<platform::PortSink> sink;
  bool job_in_progress = false;
  int64_t last_data_ms = 0;
  EngineState engine;     // formats this port's jobs while capture is on
};

// The opt-in raw TCP port: one connection served at a time.
struct TcpPort {
  int listen_fd = -1;
  uint16_t port = 0;
  int conn_fd = -1;
  std::string first_bytes;  // held back until it is clear they are no HTTP request
  bool printing = false;
};

struct Client {
  int fd = -1;
  bool host = false;  // a quorvel that announced host begin on this connection
};

struct ResidentState {
  CommandLine options;
  std::string dir;
  std::optional<platform::resident::ChannelServer> server;
  platform::resident::Segment segment;
  int signal_fd = -1;

  std::optional<EngineForm> form;  // the committed form, when one was loaded
  std::string form_name;
  uint16_t hot_key_mask = 0x000A;
  std::string hot_key_name = "ALT_LEFT_SHIFT";
  bool capture_on = false;

  std::vector<Client> clients;
  std::vector<CapturePort> ports;
  TcpPort tcp;
  bool stopping = false;
};

}  // namespace kelix

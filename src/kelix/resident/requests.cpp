/*
 * Answers the requests that clients send to the resident. answer_request picks the handler, which
 * checks the request against the resident's state, changes that state or refuses with a reason,
 * and then the host and capture words in the segment are brought up to date. Forms and hot keys
 * are staged in the segment first and taken over by a commit request. Capture and a running host
 * exclude each other: a host that begins switches capture off, and capture cannot be switched on
 * until no client is marked as host.
 */
#include "kelix/resident/requests.h"

#include <cstring>

#include "kelix/engine/engine.h"
#include "kelix/engine/layout_check.h"
#include "kelix/resident/capture_ports.h"
#include "kelix/resident/default_settings.h"
#include "platform/resident/panel_status.h"

namespace kelix {

using platform::resident::Kind;
using platform::resident::Message;
using records::ResidentArea;
namespace bits = platform::resident::status_bits;

namespace {

Message accepted(std::string text = "") { return {Kind::answer, platform::resident::kAccepted, std::move(text)}; }
Message refused(std::string text) { return {Kind::answer, platform::resident::kRefused, std::move(text)}; }

bool host_active(const ResidentState& s) {
  for (const Client& c : s.clients) {
    if (c.host) return true;
  }
  return false;
}

bool job_in_progress(const ResidentState& s) {
  for (const CapturePort& p : s.ports) {
    if (p.job_in_progress) return true;
  }
  return false;
}

// The first capture port a program holds open, if any.
const CapturePort* held_port(ResidentState& s) {
  // Ports with a job are passed over because job_in_progress reports them separately. The state is
  // not const since port_held_open closes and reopens kelix's own writer.
  for (CapturePort& p : s.ports) {
    if (!p.job_in_progress && port_held_open(p)) return &p;
  }
  return nullptr;
}

uint16_t status_value(ResidentState& s) {
  uint16_t v = 0;
  if (held_port(s)) v |= bits::kPortHeld;
  if (s.capture_on) v |= bits::kCaptureOn;
  if (host_active(s)) v |= bits::kHostActive;
  if (job_in_progress(s)) v |= bits::kJobInProgress;
  if (s.form) v |= bits::kFormLoaded;
  return v;
}

// The panel's colours come from the loaded form's settings, else kelix's own.
Message panel_status(ResidentState& s) {
  platform::resident::PanelStatusAnswer a;
  a.bits = status_value(s);
  const records::ScreenConfig screen = default_screen_config();
  // Points into the form or into the local default, so the bytes are copied into the answer before
  // this function returns.
  const uint8_t* from = s.form ? s.form->settings.data() : screen.bytes.data();
  std::copy_n(from, a.screen.size(), a.screen.begin());
  if (s.form) a.form_name = s.form_name;
  a.hot_key_name = s.hot_key_name;
  return encode_panel_status(a);
}

// Reads at most one byte less than the area, so text without a terminating zero still ends: a full
// 9-byte area gives 8 characters. The area must hold at least one byte.
std::string bounded_text(std::span<const uint8_t> area) {
  const char* p = reinterpret_cast<const char*>(area.data());
  return std::string(p, strnlen(p, area.size() - 1));
}

// The form quorvel staged in the segment, checked; the reason when it is unfit.
Message commit_load(ResidentState& s) {
  // Everything is copied out of the segment before it is checked, so the bytes judged are the
  // bytes stored. s.form is replaced only after the last check, and a refusal leaves the previous
  // form in place.
  EngineForm form;
  std::span<const uint8_t> layout = s.segment.area(ResidentArea::layout);
  form.blanks.resize(records::kLayoutRecords);
  for (std::size_t i = 0; i < records::kLayoutRecords; ++i) {
    std::memcpy(form.blanks[i].data(), layout.data() + i * records::BlankRecord::kSize, records::BlankRecord::kSize);
  }
  const std::size_t count = blanks_before_end(form.blanks);
  if (count >= records::kLayoutRecords) return refused("The form's layout has no end record.");
  // The end record is kept with the blanks: 5 blanks before it leave 6 records.
  form.blanks.resize(count + 1);
  std::memcpy(form.form.data(), s.segment.area(ResidentArea::form_record).data(), records::FormIndexRecord::kSize);
  std::memcpy(form.settings.data(), s.segment.area(ResidentArea::settings).data(), records::SettingsBlock::kSize);
  const std::string name = bounded_text(s.segment.area(ResidentArea::form_name));
  if (name.empty()) return refused("The form has no name.");
  EngineState check;
  // A trial load into a throwaway engine; the ports' engines keep their own form until capture is
  // next switched on.
  if (auto why = load_form(check, form)) return refused("The form cannot be loaded: " + *why);
  s.form = std::move(form);
  s.form_name = name;
  return accepted(name);
}

Message commit_hot_key(ResidentState& s) {
  const uint16_t mask = s.segment.word(ResidentArea::hot_key_mask);
  // A mask of 0 would count as always down.
  s.hot_key_mask = mask == 0 ? 0x000A : mask;
  s.hot_key_name = bounded_text(s.segment.area(ResidentArea::hot_key_name));
  // A mask of 0 also discards the staged name, which would otherwise describe a key that is not in
  // use.
  if (mask == 0 || s.hot_key_name.empty()) s.hot_key_name = "ALT_LEFT_SHIFT";
  return accepted(s.hot_key_name);
}

Message capture_on(ResidentState& s) {
  if (host_active(s)) return refused("Capture cannot be switched on while QUORVEL is running.");
  if (!s.form) return refused("No form is loaded: return to QUORVEL and load one.");
  // Tries the start on a spare engine, so a refusal leaves the ports and the capture flag
  // untouched. The result of load_form is not needed here, as commit_load stored the form only
  // after the same call succeeded.
  EngineState check;
  load_form(check, *s.form);
  if (auto why = start_capture(check)) return refused(*why);
  s.capture_on = true;
  load_port_engines(s);
  return accepted(kAlignPrinter);
}

}  // namespace

void publish_words(ResidentState& s) {
  // Done before the words are written, so the segment does not show a running host and capture on
  // together.
  if (host_active(s)) s.capture_on = false;
  s.segment.set_word(ResidentArea::host_active, host_active(s) ? 1 : 0);
  s.segment.set_word(ResidentArea::capture_status, s.capture_on ? 1 : 0);
}

std::string status_text(const ResidentState& s) {
  std::string t = "CURRENT FORM: " + (s.form ? s.form_name : std::string("(none)")) + "\n";
  t += std::string("CAPTURE STATUS: ") + (s.capture_on ? "ON" : "OFF") + "\n";
  t += "KELIX HOT KEY: " + s.hot_key_name + "\n";
  t += std::string("QUORVEL RUNNING: ") + (host_active(s) ? "YES" : "NO") + "\n";
  // Ports without a sink were not opened and so are not listed.
  for (const CapturePort& p : s.ports) {
    t += p.name + ": " + p.fifo_path + (p.job_in_progress ? " (printing)" : "") + "\n";
  }
  return t;
}

Message answer_request(ResidentState& s, Client& client, const Message& m) {
  // Stays the answer for requests that cannot be refused, such as host_begin and capture_off.
  Message a = accepted();
  switch (m.kind) {
    case Kind::host_begin:
      client.host = true;
      s.capture_on = false;
      break;
    // Clears this client's mark only; the host still counts as active while another client carries
    // one.
    case Kind::host_end: client.host = false; break;
    case Kind::load_commit: a = commit_load(s); break;
    case Kind::hot_key_commit: a = commit_hot_key(s); break;
    case Kind::capture_on: a = capture_on(s); break;
    case Kind::capture_off: s.capture_on = false; break;
    case Kind::advance:
      // The ports' engines get their form when capture is switched on, so there is nothing to
      // advance by before that.
      if (!s.capture_on) a = refused(kCaptureNotOn);
      else advance_ports(s);
      break;
    case Kind::stop:
      // Uninstalling now would lose the output of a job still being printed.
      if (job_in_progress(s)) {
        a = refused(std::string(kCannotUninstall) + " a print job is in progress.");
      } else if (const CapturePort* p = held_port(s)) {
        a = refused(std::string(kCannotUninstall) + " a program holds " + p->name + " open.");
      } else {
        // Only sets the flag, so this request still gets its answer.
        s.stopping = true;
      }
      break;
    case Kind::status: a = {Kind::answer, status_value(s), status_text(s)}; break;
    case Kind::panel_status: a = panel_status(s); break;
    default: a = refused("unexpected request"); break;
  }
  // Runs after every request, refused ones included, so the segment's words follow whatever the
  // handler changed.
  publish_words(s);
  return a;
}

}  // namespace kelix

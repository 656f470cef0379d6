// Reading and writing the custom screen file of a form.
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/custom_screen/screen_file_format.h"
#include "quorvel/custom_screen/write_failure.h"
#include "quorvel/program.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// The file's bytes, at most as many as can matter. A read that fails midway
// keeps what came before it, as a short file.
std::vector<uint8_t> read_bytes(std::FILE* f) {
  std::vector<uint8_t> bytes(kScreenFileMaxSize);
  const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  bytes.resize(n);
  return bytes;
}

bool write_whole_file(Quorvel& q, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::FILE* f = q.machine.fs().open(name, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace

std::string custom_screen_file_name(std::string_view dir, std::string_view form_name, bool capitals) {
  return std::string(dir) + std::string(form_name) + (capitals ? ".CUS" : ".cus");
}

void load_custom_screen(Quorvel& q) {
  CustomScreenState& s = q.custom_screen;
  s.cursor_row = 0;
  s.cursor_col = 0;
  s.label_colour = attr_label(q);
  s.border_colour = attr_frame(q);
  s.field_colour = attr_entry(q);
  s.draw_colour = s.label_colour;
  const std::string form = q.index.current_form_name();
  // A name that cannot name a file of the data directory has no screen.
  if (!form_name_acceptable(form)) {
    s.file_name.clear();
    s.image.clear(attr_normal(q));
    return;
  }
  s.file_name = custom_screen_file_name(q.shell.data_dir, form);
  read_custom_screen(q, s.file_name);
}

void read_custom_screen(Quorvel& q, std::string_view file_name) { read_custom_screen_into(q, file_name, q.custom_screen); }

void read_custom_screen_into(Quorvel& q, std::string_view file_name, CustomScreenState& s) {
  std::FILE* f = q.machine.fs().open(file_name, "rb");
  if (f == nullptr) {
    s.image.clear(attr_normal(q));
    return;
  }
  const std::vector<uint8_t> bytes = read_bytes(f);
  std::fclose(f);
  decode_screen_file(bytes, s);
}

bool write_custom_screen_image(Quorvel& q, std::string_view file_name) {
  const std::string name(file_name);
  const std::string temp = name + ".NEW";
  bool ok = write_whole_file(q, temp, encode_screen_file(q.custom_screen.image, q.custom_screen.label_colour));
  if (ok) ok = q.machine.fs().rename(temp, name);
  if (!ok) {
    q.machine.fs().remove(temp);
    show_write_failure(q);
  }
  return ok;
}

}  // namespace qv

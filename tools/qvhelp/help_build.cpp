/*
 * Turns a help source into a text file, an index of topics and a menu file. build_help parses the
 * source, lay_out_help works out the contents of the files in memory, and write_help_files stores
 * them. The index records point into the text file by byte position, so both must come from the
 * same layout. Problems come back as messages: an error in the source stops the build before
 * anything is written, while menu entries without a topic only give warnings.
 */
#include "tools/qvhelp/help_build.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/dosfs/dosfs.h"
#include "platform/machine/record_manager_choice.h"
#include "platform/recman/record_manager.h"
#include "quorvel/help/help_files.h"
#include "quorvel/storage/file_spec.h"
#include "tools/qvform/rec_file.h"

namespace qvhelp {

namespace {

// Menu entries that show no topic (the boundaries among them) get this in
// HELP.MNU: no topic name begins with '-', so F1 there finds none.
constexpr char kNoTopic[] = "-";
constexpr uint16_t kPageSize = 512;

// resize pads a short name with spaces and cuts a long one, so the names in the menu file have one
// width.
std::string padded_name(std::string name) {
  name.resize(qv::help_record::kMaxNameLength, ' ');
  return name;
}

// Writes beside the target and renames at the end, so a failed write leaves an existing file as it
// was.
bool write_whole_file(const std::filesystem::path& path, const std::string& bytes) {
  const std::filesystem::path temporary = path.string() + ".new";
  std::error_code ec;
  {
    // Binary mode keeps each "\n" a single byte, which the byte positions in the index depend on.
    // The block closes the stream before the rename, since some systems refuse to rename an open
    // file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Without the flush, an error on bytes still in the buffer would show only after the test
    // below.
    out.flush();
    if (!out) {
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (!ec) return true;
  std::filesystem::remove(temporary, ec);
  return false;
}

}  // namespace

HelpFiles lay_out_help(const HelpBook& book, const MenuDirectory& menus) {
  HelpFiles f;
  std::vector<std::string> entry_topic(static_cast<std::size_t>(menus.entry_count));
  for (std::size_t t = 0; t < book.topics.size(); ++t) {
    const HelpTopic& topic = book.topics[t];
    // There is no bounds check, so a topic's entries must lie below menus.entry_count. If two
    // topics claim the same entry, the later one gets it.
    for (int e : topic.entries) entry_topic[static_cast<std::size_t>(e)] = topic.name;
    qv::HelpRecordFields r;
    r.topic = topic.name;
    r.next = t + 1 < book.topics.size() ? book.topics[t + 1].name : "";
    r.previous = t > 0 ? book.topics[t - 1].name : "";
    // Taken before the topic's own lines are added, so it is the offset of the first one. If the
    // first topic holds "ab" and "c", it takes 3 + 2 bytes and the second starts at 5.
    r.position = static_cast<int32_t>(f.text_file.size());
    r.line_count = static_cast<int16_t>(topic.lines.size());
    f.records.push_back(r);
    for (const std::string& line : topic.lines) f.text_file += line + "\n";
  }
  for (int e = 0; e < menus.entry_count; ++e) {
    const std::string& topic = entry_topic[static_cast<std::size_t>(e)];
    const std::string where = menus.name_of(e);
    f.menu_file += padded_name(topic.empty() ? kNoTopic : topic) + " " + std::to_string(e) + " " +
                   (where.empty() ? "(menu boundary)" : where) + "\n";
    // A boundary has no name, so it is not reported as lacking a topic.
    if (topic.empty() && !where.empty()) f.uncovered.push_back(where);
  }
  return f;
}

std::string write_help_files(const HelpFiles& files, const std::string& dir,
                             const platform::DatabaseChoice& database) {
  const std::filesystem::path d(dir);
  std::error_code ec;
  std::filesystem::create_directories(d, ec);
  if (!write_whole_file(d / qv::kHelpTextFile, files.text_file)) return std::string("cannot write ") + qv::kHelpTextFile;
  platform::DosFs fs(dir);
  const std::unique_ptr<platform::RecordManager> server_or_files = platform::make_record_manager(fs, database);
  platform::RecordManager& rm = *server_or_files;
  if (std::string problem = platform::connection_problem(rm); !problem.empty()) {
    return "cannot reach" + platform::where_the_files_are(database) + ": " + problem;
  }
  std::vector<uint8_t> spec = qv::file_specification(
      qv::help_record::kSize, kPageSize,
      {{static_cast<uint16_t>(qv::help_record::kTopic + 1), qv::help_record::kNameSize, qv::key_flags::kUnique}});
  if (int16_t st = formtext::RecFile::create(rm, qv::kHelpIndexFile, spec); st != 0) {
    return std::string("cannot create ") + qv::kHelpIndexFile + " (status " + std::to_string(st) + ")";
  }
  std::array<uint8_t, qv::help_record::kSize> record{};
  formtext::RecFile index(rm, qv::kHelpIndexFile);
  // insert takes no data of its own: open is handed this buffer, and the loop refills it before
  // each insert. It must therefore outlive the use of index.
  if (int16_t st = index.open(record); st != 0) {
    return std::string("cannot open ") + qv::kHelpIndexFile + " (status " + std::to_string(st) + ")";
  }
  for (const qv::HelpRecordFields& r : files.records) {
    qv::write_help_record(record, r);
    if (int16_t st = index.insert(); st != 0) {
      return "cannot store topic " + r.topic + " (status " + std::to_string(st) + ")";
    }
  }
  if (int16_t st = index.close(); st != 0) return std::string("cannot close ") + qv::kHelpIndexFile;
  // The menu file last: a directory whose build failed on the way keeps no
  // menu file that names topics the index lacks.
  if (!write_whole_file(d / qv::kHelpMenuFile, files.menu_file)) return std::string("cannot write ") + qv::kHelpMenuFile;
  return {};
}

BuildOutcome build_help(std::string_view source, const std::string& dir, const platform::DatabaseChoice& database) {
  BuildOutcome out;
  const MenuDirectory menus = program_menus();
  ParsedHelp parsed = parse_help_source(source, menus);
  // Returning here leaves the files of an earlier build untouched.
  if (!parsed.errors.empty()) {
    out.errors = std::move(parsed.errors);
    return out;
  }
  HelpFiles files = lay_out_help(parsed.book, menus);
  for (const std::string& where : files.uncovered) out.warnings.push_back("no topic for " + where);
  if (std::string e = write_help_files(files, dir, database); !e.empty()) out.errors.push_back(std::move(e));
  return out;
}

}  // namespace qvhelp

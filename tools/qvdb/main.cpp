// qvdb stat FILE | qvdb dump FILE [KEY]: the definition or the records
// of a record-manager file, named as the program names it (DOS or host
// path, relative to the current directory).
// qvdb copy FROM TO [FILE...]: the record-manager files of a data directory
// between SQLite files and a server schema.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "copy.h"
#include "platform/dosfs/dosfs.h"
#include "platform/machine/record_manager_choice.h"
#include "platform/recman/file_definition.h"
#include "qvdb.h"
#include "server_files.h"

namespace {

const char kUsage[] =
    "usage: qvdb [--database=URL [--schema=NAME]] stat FILE\n"
    "       qvdb [--database=URL [--schema=NAME]] dump FILE [KEY]\n"
    "       qvdb copy [--schema=NAME] [--replace] FROM TO [FILE...]\n"
    "       qvdb --version\n"
    "\n"
    "  copy: FROM and TO are a data directory (SQLite files) and a server (a\n"
    "  postgresql:// URL or a connection string), either way round; every\n"
    "  record-manager file (or each FILE named) is copied and compared; one\n"
    "  already at TO is kept unless --replace. The schema defaults to the last\n"
    "  folder name of the data directory.\n";

// Exit status 2 means the command line was wrong; 1 is kept for work that was tried and failed.
int usage() {
  std::cerr << kUsage;
  return 2;
}

// The directory side's host path, the server side's choice.
struct CopyEnds {
  std::string directory;
  platform::DatabaseChoice server;
  bool to_server = false;
};

// Anything with "://" counts as a server, even a URL that database_url_refused would turn down, so
// it is never taken for a directory name. Other words count as a server when that function has
// nothing against them.
bool names_a_server(const std::string& word) {
  return word.find("://") != std::string::npos || platform::database_url_refused(word).empty();
}

int run_copy(std::vector<std::string> words, const platform::DatabaseChoice& options) {
  const auto replace_word = std::find(words.begin(), words.end(), "--replace");
  // The answer is kept before the erase, which invalidates the iterator. The word may stand
  // anywhere: "A --replace B" leaves A and B as FROM and TO.
  const bool replace = replace_word != words.end();
  if (replace) words.erase(replace_word);
  if (options.on_server()) {
    std::cerr << "qvdb: copy takes the server as FROM or TO, not as --database\n";
    return 2;
  }
  if (words.size() < 2) return usage();
  CopyEnds ends;
  ends.server.schema = options.schema;
  const bool from_server = names_a_server(words[0]), to_server = names_a_server(words[1]);
  // Equal answers mean two servers or two directories; exactly one of each is needed, because a
  // single schema and a single directory describe the whole copy.
  if (from_server == to_server) {
    std::cerr << "qvdb: copy needs one data directory and one server\n";
    return 2;
  }
  ends.to_server = to_server;
  ends.directory = to_server ? words[0] : words[1];
  ends.server.url = to_server ? words[1] : words[0];
  // A schema given on the command line is already in ends.server; the one derived from the
  // directory is handed over as the default.
  if (std::string reason = platform::settle_database_option(
          ends.server, platform::schema_for_directory(ends.directory));
      !reason.empty()) {
    std::cerr << "qvdb: " << reason << "\n";
    return 2;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(ends.directory, error)) {
    // A directory that is the source has to exist, while one that is the destination is made when
    // missing, parents included.
    if (to_server || !std::filesystem::create_directories(ends.directory, error)) {
      std::cerr << "qvdb: " << ends.directory << " is not a directory\n";
      return 1;
    }
  }
  platform::DosFs fs(std::filesystem::absolute(ends.directory).string());
  // Both record managers share one DosFs on the data directory; the empty choice gives the one
  // that works on files. The DosFs is declared first and so outlives them both.
  auto files = platform::make_record_manager(fs, {});
  auto server = platform::make_record_manager(fs, ends.server);
  // Asked before anything is listed or copied, so that an unreachable server is reported once
  // rather than for each file.
  if (std::string problem = platform::connection_problem(*server); !problem.empty()) {
    std::cerr << "qvdb: cannot reach" << platform::where_the_files_are(ends.server) << ": " << problem << "\n";
    return 1;
  }
  platform::RecordManager& from = to_server ? *files : *server;
  platform::RecordManager& to = to_server ? *server : *files;
  std::vector<std::string> names(words.begin() + 2, words.end());
  // The URL may carry a password, so messages use this masked form.
  const std::string server_words = platform::mask_password(ends.server.url) + " (schema " + ends.server.schema + ")";
  std::cout << "Copying " << (to_server ? ends.directory : server_words) << " to "
            << (to_server ? server_words : ends.directory) << "\n";
  // Names given on the command line are taken as they are, FORM.UPD included; only a list made
  // here leaves the update file out.
  if (names.empty() && to_server) {
    names = qvdb::record_manager_files(*files, fs.working_dir());
    // The update file stays a file beside the data: quorvel merges it into
    // the server's catalog when it starts.
    if (auto update = std::find(names.begin(), names.end(), qvdb::kUpdateFile); update != names.end()) {
      names.erase(update);
      std::cout << qvdb::kUpdateFile << ": stays a file; quorvel merges it into the server's catalog at start-up\n";
    }
  } else if (names.empty()) {
    std::string problem;
    std::optional<std::vector<std::string>> on_server = qvdb::server_files(ends.server, problem);
    // An absent list means the query failed. An empty one is a valid answer and copies nothing.
    if (!on_server) {
      std::cerr << "qvdb: cannot list the files of " << server_words << ": " << problem << "\n";
      return 1;
    }
    names = std::move(*on_server);
  }
  if (to_server && !replace) {
    // What the schema holds already, from its list: a schema not made yet
    // holds nothing.
    std::string problem;
    const std::optional<std::vector<std::string>> there = qvdb::server_files(ends.server, problem);
    if (!there) {
      std::cerr << "qvdb: cannot list the files of " << server_words << ": " << problem << "\n";
      return 1;
    }
    // The whole list is checked before the first copy, and each name already there is reported.
    // One such file among five stops the run with none copied, whereas copy_files would skip it
    // and copy the other four.
    int kept = 0;
    for (const std::string& name : names) {
      if (std::find(there->begin(), there->end(), name) == there->end()) continue;
      std::cerr << "qvdb: " << name << ": already there (give --replace to replace it)\n";
      ++kept;
    }
    if (kept != 0) return 1;
  }
  // Towards the server the check above has already settled what may be written, so copy_file is
  // told to replace and does not look for each file again. Towards a directory its own check
  // decides.
  return qvdb::copy_files(from, to, names, replace || to_server, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 1 && words[0] == "--version") {
    std::cout << "qvdb " QV_VERSION "\n";
    return 0;
  }
  platform::DatabaseChoice database;
  // The database options are taken out of words first, so the command is words[0] even when they
  // stand before it.
  if (std::string reason = platform::take_database_options(words, database); !reason.empty()) {
    std::cerr << "qvdb: " << reason << "\n";
    return 2;
  }
  if (!words.empty() && words[0] == "copy") return run_copy({words.begin() + 1, words.end()}, database);
  if (words.size() < 2 || words.size() > 3) return usage();
  const std::string command = words[0], file = words[1];
  int key = 0;
  if (words.size() == 3) {
    char* end = nullptr;
    long k = std::strtol(words[2].c_str(), &end, 10);
    // The end pointer catches trailing characters, as in "3x", but not an empty word, where it
    // already points at the closing zero; that is tested by itself. The number stays a long until
    // it has passed the range check, so a huge one is refused instead of being cut down to a valid
    // key.
    if (words[2].empty() || *end != 0 || k < 0 || k >= platform::recman::kMaxKeys) {
      std::cerr << "qvdb: KEY must be a key number from 0 to " << platform::recman::kMaxKeys - 1 << "\n";
      return 2;
    }
    key = int(k);
  }
  if ((command != "stat" && command != "dump") || (command == "stat" && words.size() == 3)) return usage();
  const std::string cwd = std::filesystem::current_path().string();
  // On the server the file's schema is named after the folder it is in.
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // In /srv/shop, data/C.FE gives the folder /srv/shop/data and a bare C.FE gives /srv/shop. An
  // absolute folder replaces the current directory when the paths are joined.
  if (std::string reason = platform::settle_database_option(
          database, platform::schema_for_directory(folder.empty() ? cwd : (cwd / folder).string()));
      !reason.empty()) {
    std::cerr << "qvdb: " << reason << "\n";
    return 2;
  }
  platform::DosFs fs(cwd);
  auto rm = platform::make_record_manager(fs, database);
  int status =
      command == "stat" ? qvdb::stat_file(*rm, file, std::cout) : qvdb::dump_file(*rm, file, key, std::cout);
  if (status != 0) {
    std::cerr << "qvdb: " << file << platform::where_the_files_are(database) << ": " << qvdb::status_text(status)
              << " (status " << status << ")";
    // The server's own message, when there is one, follows the general words for the status.
    if (const std::string said = platform::server_said(*rm); !said.empty()) std::cerr << ": " << said;
    std::cerr << "\n";
    return 1;
  }
  return 0;
}

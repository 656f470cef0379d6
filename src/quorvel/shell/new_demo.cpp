/*
 * Finds the demo directory from the location of the running program and copies it into a directory
 * the user names. new_demo resolves the program's path, find_demo_directory tries the installed
 * place and then the build tree, and copy_demo checks the target before copy_tree writes to it.
 * Filesystem calls here take error codes, and failures come back as a message in NewDemoResult.
 * When copying fails part way, copy_demo does the clean-up, not copy_tree.
 */
#include "quorvel/shell/new_demo.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace qv {

namespace fs = std::filesystem;

namespace {

// The path as one word of a shell command: quoted when it holds anything a
// shell would read otherwise.
std::string as_shell_word(const std::string& path) {
  // An empty path is not plain: unquoted, it would vanish from the command instead of being an
  // empty word.
  const bool plain = !path.empty() && path.find_first_not_of(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-") == std::string::npos;
  if (plain) return path;
  std::string quoted = "'";
  // A single quote cannot appear inside single quotes, so each one closes the quoting, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Relative to the directory holding the program; set by the build.
constexpr const char* kInstalledDemo = QV_INSTALLED_DEMO_FROM_PROGRAM;
constexpr const char* kBuildTree = QV_BUILD_TREE_FROM_PROGRAM;

// A path that cannot be examined counts as no directory, so the search moves on to the next place.
bool directory_exists(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// Copies every file and folder below `from` into the existing directory `to`.
// Anything that is neither (a link, a device) is not part of the demo.
bool copy_tree(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  // A failed increment also turns the iterator into the end iterator, so the check of ec after the
  // loop is what tells a read error from a finished walk.
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path dest = to / it->path().lexically_relative(from);
    // Looks at the entry itself without following links, so a link to a file is skipped and not
    // copied as a file.
    const fs::file_status st = it->symlink_status(ec);
    if (ec) break;
    // The walk reaches a folder before its contents, so the destination folder exists by the time
    // its files are copied.
    if (fs::is_directory(st)) {
      fs::create_directory(dest, ec);
    } else if (fs::is_regular_file(st)) {
      fs::copy_file(it->path(), dest, fs::copy_options::none, ec);
      // copy_file carries the permissions over, so a read-only installed file would otherwise give
      // the user a read-only copy.
      if (!ec) fs::permissions(dest, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    }
    if (ec) {
      error = "cannot copy " + quoted(it->path()) + " to " + quoted(dest) + ": " + ec.message();
      return false;
    }
  }
  if (ec) {
    error = "cannot read " + quoted(from) + ": " + ec.message();
    return false;
  }
  return true;
}

// Whether `inner` is `outer` or lies below it, links resolved.
bool lies_within(const fs::path& inner, const fs::path& outer) {
  std::error_code ec_inner, ec_outer;
  const fs::path a = fs::weakly_canonical(inner, ec_inner);
  const fs::path b = fs::weakly_canonical(outer, ec_outer);
  if (ec_inner || ec_outer) return false;
  // Compares whole path components, so /a/demo2 is not within /a/demo. Reaching the end of b means
  // that all of outer's components begin inner, which also holds when the two are equal.
  return std::mismatch(b.begin(), b.end(), a.begin(), a.end()).first == b.end();
}

}  // namespace

std::optional<fs::path> find_demo_directory(const fs::path& program) {
  const fs::path dir = program.parent_path();
  const fs::path installed = (dir / kInstalledDemo).lexically_normal();
  if (directory_exists(installed)) return installed;
  const fs::path tree = (dir / kBuildTree).lexically_normal();
  std::error_code ec;
  // The stamp file stands beside the demo folder, not in it, so it is not copied with the forms.
  if (fs::exists(tree / "demo.stamp", ec) && directory_exists(tree / "demo")) return tree / "demo";
  return std::nullopt;
}

NewDemoResult copy_demo(const fs::path& demo, const fs::path& target) {
  // A copy inside the demo itself would copy its own copies without end.
  if (lies_within(target, demo)) return {false, quoted(target) + " lies inside the demo " + quoted(demo)};
  std::error_code ec;
  const fs::file_status st = fs::status(target, ec);
  const bool existed = fs::exists(st);
  if (existed && !fs::is_directory(st)) return {false, quoted(target) + " is not a directory"};
  if (existed) {
    const bool empty = fs::is_empty(target, ec);
    if (ec) return {false, "cannot read " + quoted(target) + ": " + ec.message()};
    if (!empty) return {false, quoted(target) + " is not empty: the demo is copied only into a new or empty directory"};
  }
  if (!existed && !fs::create_directories(target, ec)) {
    return {false, "cannot make the directory " + quoted(target) + ": " + ec.message()};
  }
  std::string error;
  if (!copy_tree(demo, target, error)) {
    // Clean-up uses its own error code, so the reason reported is still the one that stopped the
    // copy.
    std::error_code ignored;
    if (existed) {
      fs::directory_iterator entries(target, ignored);
      // Lists the entries first, so that nothing is removed from the directory while it is being
      // iterated. The directory itself stays, since it was there before.
      const std::vector<fs::directory_entry> copied(fs::begin(entries), fs::end(entries));
      for (const fs::directory_entry& e : copied) fs::remove_all(e.path(), ignored);
    } else {
      fs::remove_all(target, ignored);
    }
    return {false, error + "; nothing copied"};
  }
  return {true, "The demo forms are in " + target.string() + ". Start quorvel there:\n  cd " +
                    as_shell_word(target.string()) + " && quorvel\n"};
}

NewDemoResult new_demo(const std::string& target) {
  std::error_code ec;
  // On Linux this link leads to the running executable, however the program was named on the
  // command line.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  std::optional<fs::path> demo;
  if (!ec) demo = find_demo_directory(program);
  if (!demo) {
    return {false, "the demo forms are not installed (looked in " +
                       quoted((program.parent_path() / kInstalledDemo).lexically_normal()) + ")"};
  }
  return copy_demo(*demo, target);
}

}  // namespace qv

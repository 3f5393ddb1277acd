/*
 * Creates a uniquely named directory for a test, optionally makes it the working directory, and on
 * destruction restores the old one and deletes the tree. The working directory belongs to the
 * whole process, so objects that change it must be destroyed in reverse order of creation. The
 * snapshot and name listings read the disk afresh at each call.
 */
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace support {

namespace fs = std::filesystem;

TempDir::TempDir(Use use) {
  std::string templ = (fs::temp_directory_path() / "vellumix-test-XXXXXX").string();
  // mkdtemp replaces the six X's inside the string itself, so templ holds the real name
  // afterwards.
  if (!mkdtemp(templ.data())) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  path_ = templ;
  if (use == AsWorkingDirectory) {
    old_cwd_ = fs::current_path();
    fs::current_path(path_);
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Errors go into error codes throughout, because a destructor must not throw. old_cwd_ is empty
  // unless the constructor changed directory.
  if (!old_cwd_.empty()) fs::current_path(old_cwd_, ignored);
  // A folder gets its permission back before the walk goes into it, so a
  // locked one is walked too; links are not followed out of the tree.
  std::error_code walk;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::recursive_directory_iterator it(path_, fs::directory_options::skip_permission_denied, walk), end;
  for (; !walk && it != end; it.increment(walk)) {
    // The iterator enters a folder on the next increment, so the permission added here is in place
    // by then.
    if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::set<std::string> TempDir::names() const { return names_in(path_); }

std::map<std::string, Bytes> TempDir::snapshot() const {
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::recursive_directory_iterator(path_)) {
    std::string name = fs::relative(e.path(), path_).string();
    // Links are tested first because is_regular_file follows them. A link "a" to "b" is stored as
    // "a ->" with the bytes of "b".
    if (e.is_symlink()) {
      std::string target = fs::read_symlink(e.path()).string();
      files[name + " ->"] = Bytes(target.begin(), target.end());
    } else if (e.is_regular_file()) {
      files[name] = read_file(e.path());
    } else {
      files[name + "/"] = {};
    }
  }
  return files;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

}  // namespace support

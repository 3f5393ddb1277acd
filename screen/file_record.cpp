/*
 * Detects changes to a file by comparing stat results taken at different times. identify takes
 * them, and they go either into the single record in screen_state or into a caller's
 * RememberedFile. changed_on_disk can report a change only after remember_file or
 * put_back_remembered_file has filled that record. Recalling the record and putting it back never
 * touch the disk.
 */
#include "screen/file_record.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "screen/screen_state.h"
#include "wad/wad_directory.h"

namespace {

struct Identity {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
};

ScreenState::FileRecord& record = screen_state.file;

// The file a name stands for: itself, or the WAD of FILE:LUMP when no file
// has the whole name.
bool identify(const char* path, Identity& id) {
  struct stat st;
  std::string file, lump;
  // path may now point into file's buffer, so file has to live until stat returns.
  if (wad::split_lump_name(path, file, lump)) path = file.c_str();
  if (stat(path, &st) != 0) return false;
  id = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  return true;
}

}  // namespace

void remember_file(const char* path) {
  Identity id;
  // id stays uninitialised when identify fails, so it is read only under known.
  record.known = identify(path, id);
  record.path = record.known ? path : "";
  if (record.known) {
    record.device = id.device;
    record.inode = id.inode;
    record.size = id.size;
    record.modified = id.modified;
  }
}

int changed_on_disk(const char* path) {
  // Names are compared as text: after remembering "a.wad", asking about "./a.wad" gives 0.
  if (!record.known || record.path != path) return 0;
  Identity now;
  // A file removed meanwhile holds nothing that a save could overwrite.
  if (!identify(path, now)) return 0;
  const ScreenState::FileRecord& was = record;
  // A file renamed over the old one shows by its inode, even with equal size and time.
  return now.device != was.device || now.inode != was.inode || now.size != was.size ||
                 now.modified.tv_sec != was.modified.tv_sec || now.modified.tv_nsec != was.modified.tv_nsec
             ? 1
             : 0;
}

void forget_file() {
  record.known = false;
  record.path.clear();
}

void recall_remembered_file(RememberedFile& out) {
  std::memset(&out, 0, sizeof out);
  // Every name the editor remembers is one it opened, so it fits.
  out.known = record.known && record.path.size() < sizeof out.path;
  if (!out.known) return;
  std::memcpy(out.path, record.path.c_str(), record.path.size() + 1);
  const ScreenState::FileRecord& id = record;
  out.device = id.device;
  out.inode = id.inode;
  out.size = id.size;
  out.modified = id.modified;
}

void file_on_disk(const char* path, RememberedFile& out) {
  std::memset(&out, 0, sizeof out);
  Identity id;
  // The length test leaves room for the terminating zero and runs first, so an overlong path is
  // never looked up.
  out.known = std::strlen(path) < sizeof out.path && identify(path, id);
  if (!out.known) return;
  std::memcpy(out.path, path, std::strlen(path) + 1);
  out.device = id.device;
  out.inode = id.inode;
  out.size = id.size;
  out.modified = id.modified;
}

void put_back_remembered_file(const RememberedFile& in) {
  if (!in.known) {
    forget_file();
    return;
  }
  // The old stamps return as they were, so a write made since then still counts as a change.
  record.known = true;
  record.path = in.path;
  record.device = in.device;
  record.inode = in.inode;
  record.size = in.size;
  record.modified = in.modified;
}

bool same_remembered_file(const RememberedFile& a, const RememberedFile& b) {
  if (a.known != b.known) return false;
  // Two unknown records are equal whatever their other fields hold.
  if (!a.known) return true;
  return std::strcmp(a.path, b.path) == 0 && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

/*
 * Opens a WAD, reads its directory and puts a screen into it, with the descriptor, size, lock and
 * directory kept in one OpenedFile. put_screen plans from that size and directory, so open_file
 * and read_wad come first.
 */
#include "screen/wad_on_disk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "wad/wad_file.h"

OpenedFile::~OpenedFile() {
  if (fd >= 0) close(fd);
}

int open_file(const std::string& path, OpenedFile& file, bool for_writing) {
  // The lock was taken through the old descriptor, so it is released before that is closed.
  file.lock.release();
  if (file.fd >= 0) close(file.fd);
  file.path = path;
  file.size = 0;
  long long size = 0;
  file.fd = open_regular_file(path.c_str(), size);
  if (file.fd < 0) return errno;
  if (for_writing) {
    int error = file.lock.take(path.c_str(), file.fd);
    // The descriptor stays open in file on this failure; the destructor or the next open_file
    // closes it.
    if (error != 0) return error;
    struct stat st;
    if (fstat(file.fd, &st) != 0) return errno;
    size = st.st_size;
  }
  file.size = static_cast<uint64_t>(size);
  return 0;
}

std::string read_wad(OpenedFile& file, bool& read_failed, const uint8_t* start, size_t got) {
  errno = 0;
  if (start) return wad::wad_problem(file.fd, file.size, start, got, file.dir, read_failed);
  return wad::wad_problem(file.fd, file.size, file.dir, read_failed);
}

bool put_screen(const OpenedFile& wad, int index, const char* name, const uint8_t* screen, size_t size,
                SaveProgress progress) {
  wad::Rebuild plan = wad::plan_rebuild(wad.dir, wad.size, index, name, size);
  if (!plan.fits) {
    errno = EFBIG;
    return false;
  }
  // Only the lump's own bytes are written here, at its existing offset.
  if (plan.in_place) return write_in_place(wad.path.c_str(), wad.fd, wad.size, plan.lump_at, screen, size);
  std::vector<SavePart> parts = wad::rebuild_pieces(plan, screen);
  return write_file_safely(wad.path.c_str(), wad.fd, parts.data(), parts.size(), progress);
}

// The files `endoom` reads and writes: WADs, screen files, new outputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wad/wad_directory.h"

namespace endoom {

// Exit statuses besides 0: a file that could not be read or written, and
// input the command can't take (nothing is written then).
constexpr int kIoFailure = 1;
constexpr int kBadInput = 2;

// Thrown by every command; main prints "endoom: " and the message on
// standard error and exits with the status.
struct Failure {
  int status;
  std::string message;
};
[[noreturn]] void fail(int status, const std::string& message);

constexpr size_t kScreenBytes = 4000;

struct WadFile {
  std::string path;
  std::vector<uint8_t> bytes;
  wad::Directory dir;
};

// The whole file, as the editor tells a WAD from a screen: a WAD is never
// exactly 4000 bytes, starts with IWAD or PWAD and has a directory that
// reader accepts. Anything else fails with the reason.
WadFile read_wad(const std::string& path);

// A screen file: exactly 4000 bytes.
std::vector<uint8_t> read_screen_file(const std::string& path);

// The 4000 bytes of a lump, which must be that size.
std::vector<uint8_t> screen_lump_bytes(const WadFile& wad, int index);

// What `show` and `export` take: a screen file, a WAD (its first
// text-screen lump) or FILE.wad:LUMP when no file has the whole name.
std::vector<uint8_t> read_screen_source(const std::string& path);

// A file written where none was (or over one with force): a new file is
// created exclusively, so an existing name, a dangling link included, is
// refused; a failure leaves nothing behind.
void write_output(const std::string& path, const std::vector<uint8_t>& bytes, bool force);

// An existing file rewritten through the safe save: a failure leaves it as
// it was.
void replace_file(const std::string& path, const std::vector<uint8_t>& bytes);

// A lump name as it can be printed: bytes outside printable ASCII as '?'.
std::string printable_name(const char* name);

}  // namespace endoom

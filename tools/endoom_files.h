// The files `endoom` reads and writes: WADs, screen files, new outputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/wad_on_disk.h"
#include "wad/wad_directory.h"

namespace endoom {

// Exit statuses besides 0: anything about the files (missing, unreadable,
// not what the command needs, not to be written over, unwritable), and a
// command line the program can't take. Nothing is written either way.
constexpr int kFileFailure = 1;
constexpr int kBadCommandLine = 2;

// Thrown by every command; main prints "endoom: " and the message on
// standard error and exits with the status.
struct Failure {
  int status;
  std::string message;
};
[[noreturn]] void fail(int status, const std::string& message);

// A name as messages print it: in quotes, its control characters and
// bytes that are not UTF-8 as \xNN.
std::string quoted(const std::string& name);

using wad::kScreenBytes;

// A WAD open for reading, as the editor opens one: only its header and
// directory are read, and then the lumps a command asks for.
using WadFile = OpenedFile;

// As the editor tells a WAD from a screen: a WAD is never exactly 4000
// bytes long, starts with IWAD or PWAD and has a directory that reader
// accepts. Anything else fails with the reason.
void open_wad(const std::string& path, WadFile& wad);
// The same for a WAD to be written: its write lock is taken before the
// directory is read and held until the write is done, so that no other
// program writes it meanwhile. Fails when another program holds the lock
// past the wait; a file replaced meanwhile is opened again.
void open_wad_for_writing(const std::string& path, WadFile& wad);

// The text-screen lump the game shows (the last of the first screen name
// the WAD has); fails when the WAD has none.
int screen_lump_of(const WadFile& wad);
// The lump NAME (the last of that name) or NAME#N (the nth) stands for;
// fails when there is none, or N is past their count.
int lump_of(const WadFile& wad, const std::string& ref);
// A lump's name as messages give it: NAME, or NAME#N when the WAD has
// several of that name.
std::string lump_label(const WadFile& wad, int index);

// A screen file: exactly 4000 bytes.
std::vector<uint8_t> read_screen_file(const std::string& path);

// A whole file of at most `most` bytes.
std::vector<uint8_t> read_whole_file(const std::string& path, uint64_t most);

// The 4000 bytes of a lump, which must be that size.
std::vector<uint8_t> screen_lump_bytes(const WadFile& wad, int index);

// A file that is a 4000-byte screen (true, its bytes in `screen`) or else
// a WAD (false, its directory read); anything else fails with the reason.
bool open_screen_or_wad(const std::string& path, WadFile& wad, std::vector<uint8_t>& screen);

// What `show` and `export` take: a screen file, a WAD (the text-screen
// lump the game shows) or FILE.wad:LUMP (LUMP#N) when no file has the
// whole name.
std::vector<uint8_t> read_screen_source(const std::string& path);

// A file written where none was (or over one with force, through the safe
// save): a new file is written under a temporary name and then given its
// name, so it appears whole or not at all; an existing name, a dangling
// link included, is refused, and a failure leaves nothing behind.
void write_output(const std::string& path, const std::vector<uint8_t>& bytes, bool force);

// The screen into the WAD as lump `index`, or with index -1 as a new lump
// `name`: a lump of the same size is written in place, anything else
// rewrites the WAD through the safe save (a failure leaves it as it was),
// the other lumps streamed through, with a progress bar for a large one.
void put_screen(const WadFile& wad, int index, const std::string& name, const std::vector<uint8_t>& screen);


}  // namespace endoom

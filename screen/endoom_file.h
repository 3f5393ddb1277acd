// The ENDOOM file: a bare 4000-byte image of the screen, or the text-screen
// lump of a WAD.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// 1 when the file was read and put on the screen, 0 otherwise (screen unchanged).
// Text-mode art (the XBin mark, a SAUCE record, or a name ending in .ans or
// .xb) is imported: 25 rows of 80 columns from its top-left. A PNG, JPEG or
// GIF (told by its content) is converted with the defaults.
int load_image(const char* path);
// Why the last load_image of a picture failed (it can't be read, it is
// damaged, too large); empty when the last load failed otherwise.
const char* load_failure_reason();
// The PNG, JPEG or GIF at path converted with the defaults into columns x
// rows cells, glyph then attribute; empty when made, otherwise the reason.
std::string picture_cells(const char* path, int columns, int rows, std::vector<uint8_t>& cells);
// The name the document goes under after the last load that succeeded: the
// path itself, or for art the art's name with .bin in place of its ending,
// so that the art is never written over. It fits a FileName.
const char* loaded_name();
// 1 when the last load_image failed only because the file is a sound WAD
// that holds no text-screen lump (maps, sounds, or no lumps at all): start-up
// then opens it on a blank screen, and a save gives it an ENDOOM lump.
int load_found_no_screen();
// 1 when the screen was written, 0 otherwise. A failed save leaves the old
// file as it was.
int save_image(const char* path);

struct RememberedFile;
// How a save ended.
enum SaveOutcome {
  kSaveFailed = 0,  // not written; the old file as it was
  kSaved = 1,
  kSaveBusy,     // another program was writing the file: nothing written
  kSaveChanged,  // the file is no longer the one expected: nothing written
};
// save_image, which once it holds the file's write lock checks that the
// file is still as `expected` says (file_on_disk, taken before), so that a
// file another program wrote or replaced while this one waited is not
// written over unasked.
SaveOutcome save_image_expecting(const char* path, const RememberedFile& expected);

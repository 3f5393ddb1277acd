#include "screen/made_up_name.h"

#include <sys/stat.h>

#include <string>

#include "screen/screen_state.h"

namespace {

std::string& made_up = screen_state.made_up_name;

}  // namespace

void note_made_up_name(const char* name) { made_up = name; }

void forget_made_up_name() { made_up.clear(); }

bool is_made_up_name(const char* path) { return !made_up.empty() && made_up == path; }

int made_up_name_taken(const char* path) {
  // Anything at all under the name counts, a link to nowhere too: the save
  // would replace it.
  struct stat st;
  return is_made_up_name(path) && lstat(path, &st) == 0 ? 1 : 0;
}

// What the screen folder keeps for the run beyond the design's own globals:
// the windows covering the document, the image last loaded or saved, the
// file last read or written, the name made up for art, the undo history.
// One struct with one reset, which the editor's reset list calls.
#pragma once
#include <ctime>
#include <string>
#include <sys/types.h>

#include "screen/screen_image.h"
#include "screen/undo_steps.h"

struct ScreenState {
  // Windows close in the reverse order of opening; the outermost one's
  // saved screen is the document.
  struct Covers {
    static constexpr int kMostOpen = 16;
    const uint8_t* saved[kMostOpen];
    int depth = 0;
  } covers;

  struct Baseline {
    ScreenImage image;
    bool known = false;
  } baseline;

  // As the system knew the file then.
  struct FileRecord {
    bool known = false;
    std::string path;
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
  } file;

  // Empty: the document's name is not a made-up one.
  std::string made_up_name;

  UndoSteps history;
  UndoStepUnderWay step_under_way;

  void reset();
};

extern ScreenState screen_state;

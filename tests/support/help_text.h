// The help window's key lines, word for word as the design gives them:
// what the unit and the terminal tests expect it to show.
#pragma once

namespace support {

inline constexpr const char* kHelpLines[] = {
    "  F1      = HELP",
    "  F2      = SAVE ENDOOM FILE",
    "  F3      = LOAD ENDOOM FILE",
    "  ALT-C   = COPY SCREEN TO CLIPBOARD",
    "  ALT-V   = PASTE SCREEN FROM CLIPBOARD",
    "  CTRL-C  = CHANGE COLOUR",
    "  CTRL-T  = CHANGE TO TEXT EDITING MODE",
    "  CTRL-D  = CHANGE TO DRAWING MODE",
    "  CTRL-B  = CHANGE TO BOX MODE",
    "  CTRL=K  = TOGGLE TEXT BLINK",
    "  ESC     = QUIT VELLUMIX",
};

}  // namespace support

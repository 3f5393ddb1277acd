/*
 * Prints the two texts with which start_up answers a usage or version request before it ends the
 * program with status 0. Both go to pc::standard_output(), and both take the version from the same
 * pair of macros, one through constants and the other directly.
 */
#include <cstdio>

#include "ui/credits.h"
#include "app/start_up.h"
#include "pc/machine.h"

void print_usage() {
  // The text is a format string: a percent sign added to it has to be written twice, and the four
  // %s take the arguments in order, the first three on the version line and the contact on the
  // last.
  std::fprintf(pc::standard_output(),
               "\n"
               "Description: VELLUMIX is a utility that\n"
               "        edits ENDOOM data in a DOOM PWAD file.\n"
               "        For more details, see the online\n"
               "        help (press F1 once the program is running).\n"
               "\n"
               "Syntax: VELLUMIX [/?] [filename]\n"
               "\n"
               "        Specifying a filename will\n"
               "        load and display that file.\n"
               "        (You need to extract it from a WAD first.)\n"
               "\n"
               "        VELLUMIX --window [--scale N] [filename]\n"
               "        shows the screen in a window as VGA\n"
               "        text mode draws it, N times its size\n"
               "        (the largest that fits by default).\n"
               "        F11: full screen, Shift-Insert: paste.\n"
               "\n"
               "Keys beyond the online help:\n"
               "        F4 or ALT-G  character map: types the glyph,\n"
               "                     or in the mouse modes\n"
               "                     makes it the brush\n"
               "        ALT-Z        undo\n"
               "        ALT-Y        redo\n"
               "        ALT-P        pick up the colours of the cell\n"
               "                     under the cursor (in the mouse\n"
               "                     modes: under the pointer,\n"
               "                     and its glyph as the brush)\n"
               "        ALT-N        line mode: drag a straight line\n"
               "        ALT-R        frame mode: drag an outline;\n"
               "                     again: single, double, brush\n"
               "        ALT-F        fill mode: click to flood fill\n"
               "        ALT-B        block mode: drag to lift a copy,\n"
               "                     click to stamp it; H, V mirror,\n"
               "                     DEL blanks its place, ESC drops\n"
               "                     it, INS brings it back\n"
               "\n"
               "VELLUMIX v%s.%s %s\n"
               "%s\n",
               kVersionMajor, kVersionMinor, kCredit, kContact);
}

// The line is joined at compile time, which needs both version macros to be string literals: "2"
// and "5" would give "VELLUMIX v2.5". fputs adds no line end, hence the "\n".
void print_version() { std::fputs(VELLUMIX_VERSION_TEXT "\n", pc::standard_output()); }

// The name the editor makes up for art (keep.ans goes under keep.bin) is no
// one's choice: a file that has it already, and that this editor neither
// read nor wrote, is someone else's, and F2 Enter asks before writing over
// it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/start_up.h"
#include "tests/support/scripted_host.h"
#include "tests/unit/editing_fixture.h"

using namespace script;
using namespace editing;

namespace {

const std::string kQuestion = "exists. Overwrite? (y/n)";

Screen bytes_of(const std::string& s) { return Screen(s.begin(), s.end()); }

Screen xbin_of(const Screen& cells) {
  const uint8_t header[] = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16, 0};
  Screen out(std::begin(header), std::end(header));
  out.insert(out.end(), cells.begin(), cells.end());
  return out;
}

// How the art came in: on the command line, by F3 over another document,
// by F3 and then the load undone and redone, or on the command line with
// the load of other art after it undone.
enum class Way { CommandLine, F3, F3UndoneAndRedone, BackByUndo };

struct Opening {
  const char* what;
  const char* art_name;
  Screen art;
  Way way;
};

std::vector<Opening> openings() {
  Screen ansi = bytes_of("\x1b[1;33mart\x1b[0m here\r\n");
  Screen xb = xbin_of(pattern(31));
  return {
      {"command line, ANSI", "keep.ans", ansi, Way::CommandLine},
      {"command line, XBin", "keep.xb", xb, Way::CommandLine},
      {"F3, ANSI", "keep.ans", ansi, Way::F3},
      {"F3, XBin", "keep.xb", xb, Way::F3},
      {"F3, undone and redone", "keep.ans", ansi, Way::F3UndoneAndRedone},
      {"other art loaded, undone", "keep.ans", ansi, Way::BackByUndo},
  };
}

// Runs the editor, opens the art its way, then the keys.
Result open_then(const Opening& o, const Script& keys) {
  write_file(o.art_name, o.art);
  if (o.way == Way::CommandLine) return run({o.art_name}, keys);
  if (o.way == Way::BackByUndo) {
    write_file("next.ans", bytes_of("next\r\n"));
    return run({o.art_name}, then(Script().key(kF3).text("next.ans").key(kEnter).key(alt('z')), keys));
  }
  write_file("doc.bin", pattern(32));
  Script load = Script().key(kF3).text(o.art_name).key(kEnter);
  if (o.way == Way::F3UndoneAndRedone) load.key(alt('z')).key(alt('y'));
  return run({"doc.bin"}, then(load, keys));
}

bool question_open() { return text_at(17, 13, kQuestion.size()) == kQuestion; }

}  // namespace

TEST(MadeUpName, F2EnterAsksBeforeWritingOverAnotherFileOfThatName) {
  for (const Opening& o : openings()) {
    SCOPED_TRACE(o.what);
    WorkDir dir;
    const Screen other = pattern(30);
    write_file("keep.bin", other);
    Script typing = Script().click(5, 3).text("hi");
    open_then(o, typing);
    const Screen typed = document();
    const std::set<std::string> names = dir.names();

    Script save = then(typing, Script().key(kF2).key(kEnter));
    Result r = open_then(o, save);
    EXPECT_TRUE(r.script_exhausted);
    EXPECT_TRUE(question_open()) << row_text(13);
    EXPECT_EQ(text_at(17, 12, 9), "keep.bin ");
    EXPECT_EQ(read_file("keep.bin"), other) << "nothing written before the answer";

    // n leaves the file and the editor as they were.
    open_then(o, then(save, Script().text("n")));
    EXPECT_EQ(read_file("keep.bin"), other);
    EXPECT_EQ(document(), typed);
    EXPECT_STREQ(file_name.name(), "keep.bin");
    EXPECT_EQ(cursor(), (Place{7, 3}));
    EXPECT_EQ(dir.names(), names);
    // And typing goes on where it was.
    open_then(o, then(save, Script().text("nz")));
    EXPECT_EQ(char_at(7, 3), 'z');
    EXPECT_EQ(read_file("keep.bin"), other);

    // y writes it; once the editor has written it, F2 Enter asks no more.
    open_then(o, then(save, Script().text("y")));
    EXPECT_EQ(read_file("keep.bin"), typed);
    EXPECT_FALSE(question_open());
    open_then(o, then(save, Script().text("y!").key(kF2).key(kEnter)));
    EXPECT_FALSE(question_open());
    EXPECT_EQ(read_file("keep.bin"), document());
    EXPECT_EQ(char_at(7, 3), '!');
    EXPECT_EQ(read_file(o.art_name), o.art);
  }
}

// No question where the name is not a made-up one, or nothing has it.
TEST(MadeUpName, OtherNamesAreSavedAsBefore) {
  struct Case {
    const char* what;
    bool keep_bin_there;
    Script keys;  // after keep.ans opened on the command line
    const char* document_name;
  } cases[] = {
      {"nothing has the name", false, Script().text("hi").key(kF2).key(kEnter), "keep.bin"},
      {"the name typed in the save window", true, Script().text("hi").key(kF2).text("keep.bin").key(kEnter),
       "keep.bin"},
      {"the file of that name loaded", true, Script().key(kF3).key(kEnter).text("hi").key(kF2).key(kEnter),
       "keep.bin"},
      {"the load of the art undone", true,
       Script().key(kF3).text("doc.bin").key(kEnter).key(kF3).text("keep.ans").key(kEnter).key(alt('z'))
           .text("hi").key(kF2).key(kEnter),
       "doc.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    write_file("keep.ans", bytes_of("plain art\r\n"));
    write_file("doc.bin", pattern(33));
    if (c.keep_bin_there) write_file("keep.bin", pattern(34));
    Result r = run({"keep.ans"}, c.keys);
    EXPECT_TRUE(r.script_exhausted);
    EXPECT_FALSE(question_open());
    EXPECT_STREQ(file_name.name(), c.document_name);
    EXPECT_EQ(read_file(c.document_name), document());
    EXPECT_EQ(read_file("keep.ans"), bytes_of("plain art\r\n"));
  }
}

// endoom: ENDOOM screens in WAD files from the shell, beside the editor.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "pc/machine.h"
#include "screen/escaped_text.h"
#include "terminal/terminal_host.h"
#include "tools/endoom_commands.h"
#include "tools/endoom_files.h"
#include "tools/endoom_options.h"
#include "tools/endoom_usage.h"

namespace {

using endoom::fail;
using endoom::kBadCommandLine;

// Matches the whole argument only: "--help=x" isn't help, and parse() refuses it as an unknown
// option.
bool is_help(const char* a) { return std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0; }

// Each option as its row in tools/endoom_options.h says: "--name VALUE"
// or "--name=VALUE" for one that takes a value.
endoom::Command parse(int argc, char** argv) {
  endoom::Command c;
  bool names_only = false, have_command = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!names_only && a[0] == '-' && a[1] != '\0') {
      if (std::strcmp(a, "--") == 0) {
        names_only = true;
        continue;
      }
      const char* value = nullptr;
      const endoom::Option* option = endoom::find_option(a, value);
      if (!option) fail(kBadCommandLine, "unknown option " + endoom::quoted(a) + " (endoom --help lists them)");
      if (option->text) {
        if (!value) {
          if (i + 1 >= argc) fail(kBadCommandLine, escaped(a) + " needs a value");
          value = argv[++i];
        }
        if (option->once && c.*option->given)
          fail(kBadCommandLine, std::string("only one ") + option->name + " may be given");
        c.*option->text = value;
      }
      c.*option->given = true;
    } else if (!have_command) {
      c.name = a;
      have_command = true;
    } else {
      c.operands.push_back(a);
    }
  }
  if (!have_command) fail(kBadCommandLine, "no command given (endoom --help lists them)");
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  // The one place where endoom meets the real terminal: `show` draws
  // through the same host as the editor.
  pc::install_host(&term::terminal_host());
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (is_help(argv[i])) {
      std::fputs(endoom::usage_text().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : endoom::kFileFailure;
    }
  }
  try {
    endoom::run_command(parse(argc, argv));
    if (std::fflush(stdout) != 0) fail(endoom::kFileFailure, "cannot write to standard output");
    return 0;
  } catch (const endoom::Failure& f) {
    std::fflush(stdout);
    std::fprintf(stderr, "endoom: %s\n", f.message.c_str());
    return f.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "endoom: %s\n", e.what());
    return endoom::kFileFailure;
  }
}

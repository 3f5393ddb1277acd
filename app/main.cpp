// The one place where the editor meets its host: the terminal, or with
// --window a window drawn as VGA text mode.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/start_up.h"
#include "pc/machine.h"
#include "terminal/terminal_host.h"
#include "vga/looks.h"
#include "window/open_window.h"

namespace {

constexpr int kLeastScale = 1, kMostScale = 16;

struct WindowOptions {
  bool window = false;
  int scale = 0;  // 0: the largest that fits the display
  const vga::Look* look = &vga::dos_look();
  vga::Aspect aspect = vga::Aspect::Square;
  int first_other = 1;  // the first argument after the options
};

int refuse(const std::string& why) {
  std::fprintf(stderr, "vellumix: %s\n", why.c_str());
  return 1;
}

bool read_scale(const char* text, int& scale) {
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || n < kLeastScale || n > kMostScale) return false;
  scale = static_cast<int>(n);
  return true;
}

// The value of an option NAME given as "NAME VALUE" or "NAME=VALUE", or null
// when arg is not that option; `missing` when it has no value.
const char* option_value(const char* name, int argc, char** argv, int& i, bool& missing) {
  const char* arg = argv[i];
  const size_t n = std::strlen(name);
  missing = false;
  if (std::strncmp(arg, name, n) != 0 || (arg[n] != '\0' && arg[n] != '=')) return nullptr;
  if (arg[n] == '=') return arg + n + 1;
  if (i + 1 < argc) return argv[++i];
  missing = true;
  return "";
}

// --window, --scale N (or --scale=N), --look NAME and --aspect square|dos
// before the file name. Returns false with the reason for a mistake.
bool read_window_options(int argc, char** argv, WindowOptions& o, std::string& why) {
  bool scale_given = false, look_given = false;
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--window") == 0) {
      o.window = true;
      continue;
    }
    if (std::strcmp(arg, "--scale") == 0 || std::strncmp(arg, "--scale=", 8) == 0) {
      const char* value = arg[7] == '=' ? arg + 8 : (i + 1 < argc ? argv[++i] : nullptr);
      if (!value || !read_scale(value, o.scale)) {
        why = "--scale takes a whole number from 1 to 16";
        return false;
      }
      scale_given = true;
      continue;
    }
    bool missing = false;
    if (const char* look = option_value("--look", argc, argv, i, missing)) {
      o.look = missing ? nullptr : vga::find_look(look);
      if (!o.look) {
        why = std::string("--look takes ") + vga::look_names();
        return false;
      }
      look_given = true;
    } else if (const char* aspect = option_value("--aspect", argc, argv, i, missing)) {
      if (std::strcmp(aspect, "square") != 0 && std::strcmp(aspect, "dos") != 0) {
        why = "--aspect takes square or dos";
        return false;
      }
      o.aspect = std::strcmp(aspect, "dos") == 0 ? vga::Aspect::Dos : vga::Aspect::Square;
      look_given = true;
    } else {
      break;
    }
  }
  o.first_other = i;
  if (scale_given && !o.window) {
    why = "--scale is for the window: vellumix --window --scale N [FILE]";
    return false;
  }
  if (look_given && !o.window) {
    why = "--look and --aspect are for the window: vellumix --window --look NAME --aspect square|dos [FILE]";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  WindowOptions options;
  std::string why;
  if (!read_window_options(argc, argv, options, why)) return refuse(why);
  if (!options.window) {
    pc::install_host(&term::terminal_host());
    reset_editor_state();
    pc::end_program(vellumix_main(argc, argv));
  }
  pc::Host* host = window::open_window_host(options.scale, *options.look, options.aspect, file_name.name(), why);
  if (!host) return refuse(why);
  // The program sees its name and the arguments after the options.
  std::vector<char*> args{argv[0]};
  args.insert(args.end(), argv + options.first_other, argv + argc);
  args.push_back(nullptr);
  pc::install_host(host);
  reset_editor_state();
  pc::end_program(vellumix_main(static_cast<int>(args.size()) - 1, args.data()));
}

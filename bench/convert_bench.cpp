// endoom convert beside chafa and img2txt: on pictures none of the tests
// use (ImageMagick's built-in pictures, freedoom's title and intermission
// pictures, pictures drawn here), each result drawn by `endoom png` and
// compared with the picture scaled to 720x400 in linear light: SSIM of the
// luma after a Gaussian blur of 2 pixels, and mean CIE76 colour difference
// after one of 3; then the time of a 1920x1080 picture to a screen on one
// core. Every picture is made at bench time in a folder of its own.
//
//   convert_bench ENDOOM
#include <png.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/convert.h"
#include "vga/cp437.h"
#include "vga/rom_font.h"

namespace {

// Set once by main() to a fresh scratch folder; the files made here go there, so that removing it
// at the end clears them all.
std::string folder;
std::string endoom;

std::string in_folder(const std::string& name) { return folder + "/" + name; }

std::string quote(const std::string& s) { return "'" + s + "'"; }

// True only when the command ends with status 0. Callers that ignore the result rely on score() to
// find that no usable screen came out.
bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// A file that can't be opened gives no bytes, not an error.
std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Three floats a pixel, row after row with no padding. Width and height stay 0 when a file could
// not be read.
struct Image {
  int width = 0, height = 0;
  std::vector<float> rgb;  // 0-255 sRGB
};

Image read_png(const std::string& path) {
  Image out;
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng's simplified interface wants the struct zeroed and its version set before the first
  // call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed end to end, which the size from PNG_IMAGE_SIZE and the
  // indexing elsewhere count on.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.assign(bytes.begin(), bytes.end());
  return out;
}

// A separable Gaussian blur of each channel, the edges repeated.
std::vector<float> blurred(const std::vector<float>& in, int width, int height, int channels, double sigma) {
  // Three sigmas to each side: sigma 2 gives radius 6 and 13 weights, sigma 1.5 gives radius 5 and
  // the 11 weights of the SSIM window.
  int radius = static_cast<int>(std::ceil(3 * sigma));
  std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
  float sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += kernel[static_cast<size_t>(i + radius)] =
                                              static_cast<float>(std::exp(-i * i / (2 * sigma * sigma)));
  // The weights must add up to 1, or a flat area would change its level.
  for (float& k : kernel) k /= sum;
  // The first pass needs a buffer of its own: the second reads rows above and below that must be
  // blurred across but not yet down.
  std::vector<float> across(in.size()), out(in.size());
  auto at = [&](int x, int y, int c) { return (static_cast<size_t>(y) * width + x) * channels + c; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        float v = 0;
        // Clamping repeats the edge: at x = 0 the samples for -6 to -1 all read column 0, so the
        // weights still add up to 1.
        for (int i = -radius; i <= radius; ++i) v += kernel[static_cast<size_t>(i + radius)] * in[at(std::clamp(x + i, 0, width - 1), y, c)];
        across[at(x, y, c)] = v;
      }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        float v = 0;
        for (int i = -radius; i <= radius; ++i) v += kernel[static_cast<size_t>(i + radius)] * across[at(x, std::clamp(y + i, 0, height - 1), c)];
        out[at(x, y, c)] = v;
      }
  return out;
}

// The weights add up to 1, so luma keeps the 0-255 range that the constants in ssim() are made
// for.
std::vector<float> luma(const Image& im) {
  std::vector<float> y(static_cast<size_t>(im.width) * im.height);
  for (size_t i = 0; i < y.size(); ++i) y[i] = 0.299f * im.rgb[i * 3] + 0.587f * im.rgb[i * 3 + 1] + 0.114f * im.rgb[i * 3 + 2];
  return y;
}

// SSIM with the usual 11x11 window of sigma 1.5, on luma blurred by 2.
double ssim(const Image& a, const Image& b) {
  const int w = a.width, h = a.height;
  // Both images must have the same size, as the loops below run over x and index y alike; score()
  // checks this first.
  std::vector<float> x = blurred(luma(a), w, h, 1, 2), y = blurred(luma(b), w, h, 1, 2);
  std::vector<float> xx(x.size()), yy(x.size()), xy(x.size());
  for (size_t i = 0; i < x.size(); ++i) xx[i] = x[i] * x[i], yy[i] = y[i] * y[i], xy[i] = x[i] * y[i];
  // The blur by 1.5 serves as the window: each value becomes the weighted mean of its
  // surroundings.
  std::vector<float> mx = blurred(x, w, h, 1, 1.5), my = blurred(y, w, h, 1, 1.5);
  std::vector<float> sxx = blurred(xx, w, h, 1, 1.5), syy = blurred(yy, w, h, 1, 1.5), sxy = blurred(xy, w, h, 1, 1.5);
  // SSIM's usual constants for a range of 255: (0.01 * 255) squared and (0.03 * 255) squared. They
  // keep the division sound where a window is black or flat.
  const double c1 = 6.5025, c2 = 58.5225;
  double total = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    // Variance is the mean of the squares less the square of the mean, and covariance likewise.
    // Equal images make both factors of the fraction 1, so the score is 1.
    double vx = sxx[i] - mx[i] * mx[i], vy = syy[i] - my[i] * my[i], cxy = sxy[i] - mx[i] * my[i];
    total += ((2 * mx[i] * my[i] + c1) * (2 * cxy + c2)) / ((mx[i] * mx[i] + my[i] * my[i] + c1) * (vx + vy + c2));
  }
  return total / static_cast<double>(x.size());
}

// The sRGB curve undone, 0-255 to 0-1. Near black it is a straight line, above that a power.
double to_linear(double v) {
  v /= 255;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

void cielab(const float* rgb, double lab[3]) {
  double r = to_linear(rgb[0]), g = to_linear(rgb[1]), b = to_linear(rgb[2]);
  // X and Z are divided by the white point's, so that white comes out close to 1 in all three and
  // gets L near 100 with a and b near 0.
  double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                   (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
  double f[3];
  // The straight piece replaces the cube root for dark values; at 0 it gives 16/116, which makes L
  // exactly 0.
  for (int k = 0; k < 3; ++k) f[k] = xyz[k] > 0.008856 ? std::cbrt(xyz[k]) : 7.787 * xyz[k] + 16.0 / 116;
  lab[0] = 116 * f[1] - 16, lab[1] = 500 * (f[0] - f[1]), lab[2] = 200 * (f[1] - f[2]);
}

// Mean CIE76 difference after a blur of 3 (of the sRGB values).
double delta_e(const Image& a, const Image& b) {
  std::vector<float> x = blurred(a.rgb, a.width, a.height, 3, 3), y = blurred(b.rgb, b.width, b.height, 3, 3);
  double total = 0;
  // One step is one pixel of three channels, hence the division by a third of the size at the end.
  for (size_t i = 0; i < x.size(); i += 3) {
    double p[3], q[3];
    cielab(&x[i], p), cielab(&y[i], q);
    total += std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
  }
  return total / static_cast<double>(x.size() / 3);
}

// The ROM font as a BDF, each glyph at its Unicode code point, for chafa.
void write_rom_bdf(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "STARTFONT 2.1\nFONT -vga-rom-medium-r-normal--16-160-75-75-c-80-iso10646-1\nSIZE 16 36 72\n"
                  "FONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 8\nFONT_ASCENT 12\nFONT_DESCENT 4\n"
                  "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nPIXEL_SIZE 16\nAVERAGE_WIDTH 80\n"
                  // FreeType takes a strike's width in pixels from the resolutions' ratio: 8 of 16.
                  "RESOLUTION_X 36\nRESOLUTION_Y 72\nENDPROPERTIES\nCHARS 255\n");
  // Glyph 0 is left out, which makes the 255 that the CHARS line promises; cp437_symbols() runs
  // over the same range.
  for (int ch = 1; ch < 256; ++ch) {
    std::fprintf(f, "STARTCHAR c%02x\nENCODING %u\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -4\nBITMAP\n", ch,
                 vga::cp437_to_unicode(static_cast<uint8_t>(ch)));
    // A glyph is 16 bytes, one a row from the top, and each byte is written as the two hex digits
    // of its 8 pixels.
    for (int r = 0; r < 16; ++r) std::fprintf(f, "%02X\n", vga::kRomFont[ch * 16 + r]);
    std::fprintf(f, "ENDCHAR\n");
  }
  std::fprintf(f, "ENDFONT\n");
  std::fclose(f);
}

// chafa's --symbols for the whole CP437 repertoire.
std::string cp437_symbols() {
  std::string s;
  for (int ch = 1; ch < 256; ++ch) {
    char code[16];
    // The codes are joined by plus signs with none before the first, so character 219 adds
    // "+0x2588".
    std::snprintf(code, sizeof code, "%s0x%x", s.empty() ? "" : "+", vga::cp437_to_unicode(static_cast<uint8_t>(ch)));
    s += code;
  }
  return s;
}

// chafa's text read back cell by cell: SGR colours (bold for the bright
// foregrounds of 16/8), UTF-8 glyphs in CP437.
std::vector<uint8_t> screen_of_sgr_text(const std::vector<uint8_t>& text) {
  // ANSI numbers have red in bit 0 and blue in bit 2, the PC the other way round: ANSI 1, red, is
  // PC 4.
  static const int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Cells that the text never reaches stay character 0 in black on black.
  std::vector<uint8_t> screen(4000, 0);
  int fg = 7, bg = 0, col = 0, row = 0;
  bool bold = false, inverse = false;
  for (size_t i = 0; i < text.size();) {
    uint8_t c = text[i];
    if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
      // Only sequences ending in m set colours. Others, such as ESC [ ? 25 l, are passed over up
      // to their final byte.
      if (end < text.size() && text[end] == 'm') {
        std::string params(text.begin() + static_cast<long>(i) + 2, text.begin() + static_cast<long>(end));
        // ESC [ m without numbers is a reset, the same as 0.
        if (params.empty()) params = "0";
        size_t at = 0;
        // The test includes the end itself, so that an empty number after a last semicolon is read
        // too, as 0. "1;31" gives 1, then 31.
        while (at <= params.size()) {
          size_t stop = params.find(';', at);
          int p = std::atoi(params.substr(at, stop == std::string::npos ? std::string::npos : stop - at).c_str());
          // Bright backgrounds, 100-107, take their dark twins, because bit 7 of the attribute
          // would make the cell blink instead.
          if (p == 0) fg = 7, bg = 0, bold = false, inverse = false;
          else if (p == 1) bold = true;
          else if (p == 22) bold = false;
          else if (p == 7) inverse = true;
          else if (p == 27) inverse = false;
          else if (p >= 30 && p <= 37) fg = kAnsiToPc[p - 30];
          else if (p == 39) fg = 7;
          else if (p >= 40 && p <= 47) bg = kAnsiToPc[p - 40];
          else if (p == 49) bg = 0;
          else if (p >= 90 && p <= 97) fg = kAnsiToPc[p - 90] + 8;
          else if (p >= 100 && p <= 107) bg = kAnsiToPc[p - 100];
          if (stop == std::string::npos) break;
          at = stop + 1;
        }
      }
      // A sequence cut off by the end of the text leaves end at the size, so this also ends the
      // loop.
      i = end + 1;
      continue;
    }
    if (c == '\n') {
      ++row, col = 0, ++i;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    // The lead byte tells the length and holds the top bits, each later byte adds six: E2 96 88
    // goes 0x2, 0x96, 0x2588, the full block.
    uint32_t cp = c;
    size_t n = 1;
    if (c >= 0xF0) cp = c & 7, n = 4;
    else if (c >= 0xE0) cp = c & 15, n = 3;
    else if (c >= 0xC0) cp = c & 31, n = 2;
    for (size_t k = 1; k < n && i + k < text.size(); ++k) cp = cp << 6 | (text[i + k] & 0x3F);
    i += n;
    int glyph = vga::unicode_to_cp437(cp);
    if (glyph < 0) glyph = '?';
    // Bold adds 8 only to a dark foreground; one already bright from 90-97 would run past 15.
    int f = (bold && fg < 8) ? fg + 8 : fg, b = bg & 7;
    // A bright foreground loses its brightness when it turns into the background: bold blue on
    // black, 9 and 0, becomes 0 on 1.
    if (inverse) std::swap(f, b), b &= 7;
    // Text past column 80 or row 25 is dropped, not wrapped; the column still counts on until the
    // next newline.
    if (row < 25 && col < 80) {
      screen[static_cast<size_t>(row * 80 + col) * 2] = static_cast<uint8_t>(glyph);
      screen[static_cast<size_t>(row * 80 + col) * 2 + 1] = static_cast<uint8_t>(b << 4 | f);
    }
    ++col;
  }
  return screen;
}

// Attributes are the odd bytes, and their bit 7 is the blink.
int blinking_cells(const std::vector<uint8_t>& screen) {
  int n = 0;
  for (size_t i = 1; i < screen.size(); i += 2) n += screen[i] >> 7;
  return n;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The marks of one converter on one picture. ok stays false until everything is measured, and
// print() then shows a failure in place of numbers.
struct Scores {
  double ssim = 0, delta = 0, seconds = 0;
  int blinking = 0;
  bool ok = false;
};

// The caller takes the time before this runs, so drawing and comparing the screen are not part of
// it.
Scores score(const std::string& screen_file, const Image& reference, double seconds) {
  Scores s;
  std::string png = screen_file + ".png";
  if (!shell(quote(endoom) + " png " + quote(screen_file) + " -o " + quote(png) + " --force >/dev/null")) return s;
  Image drawn = read_png(png);
  // ssim() and delta_e() walk both images by the size of one, so a different size must stop here.
  if (drawn.width != reference.width || drawn.height != reference.height) return s;
  s.ssim = ssim(drawn, reference);
  s.delta = delta_e(drawn, reference);
  s.blinking = blinking_cells(file_bytes(screen_file));
  s.seconds = seconds;
  s.ok = true;
  return s;
}

// The command must contain $OUT, which main() replaces with the quoted path of the picture to
// make.
struct Source {
  const char* name;
  std::string command;  // writes $OUT
};

// Four table cells either way, without the closing bar, so that main() can set three results side
// by side and close the row itself.
std::string print(const Scores& s) {
  if (!s.ok) return "| failed | | | ";
  char line[128];
  std::snprintf(line, sizeof line, "| %.4f | %.3f | %d | %.0f ms ", s.ssim, s.delta, s.blinking, s.seconds * 1000);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: convert_bench ENDOOM\n");
    return 2;
  }
  endoom = argv[1];
  // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X's.
  char scratch[] = "/tmp/convert-bench-XXXXXX";
  if (!mkdtemp(scratch)) return 1;
  folder = scratch;
  // One core for everything, the programs it starts too.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  // Programs started later inherit the affinity, so this must come before the first shell().
  sched_setaffinity(0, sizeof one, &one);

  const std::string bdf = in_folder("rom.bdf");
  write_rom_bdf(bdf);
  const std::string symbols = cp437_symbols();
  // The lump's name and the output path follow as arguments, hence the space at the end. Without
  // Python, its omg module or the WAD the command fails and the row says "not made".
  const std::string omg =
      "/usr/bin/python3 -c \"import omg,sys; omg.WAD('/usr/share/games/doom/freedoom2.wad').graphics[sys.argv[1]]"
      ".to_Image().convert('RGB').save(sys.argv[2])\" ";
  const std::vector<Source> sources = {
      {"ImageMagick logo:", "convert logo: $OUT"},
      {"ImageMagick wizard:", "convert wizard: $OUT"},
      {"ImageMagick rose:", "convert rose: $OUT"},
      {"ImageMagick granite:", "convert granite: $OUT"},
      {"freedoom2 TITLEPIC", omg + "TITLEPIC $OUT"},
      {"freedoom2 INTERPIC", omg + "INTERPIC $OUT"},
      {"drawn: sunset, discs and bars",
       "convert -size 640x360 gradient:'#ff7f00'-'#200040' -fill '#ffe060' -draw 'circle 320,250 320,180' "
       "-fill '#103010' -draw 'rectangle 0,300 640,360' -fill white -draw 'rectangle 40,40 60,200' "
       "-fill '#00a0ff' -draw 'circle 520,80 520,40' $OUT"},
      {"drawn: plasma, seeded", "convert -seed 7 -size 480x270 plasma:fractal $OUT"},
  };
  // 13 columns: the picture and four for each converter, matching the cells that print() makes.
  std::printf("| picture | ours SSIM | ours dE | ours blink | ours time | chafa SSIM | chafa dE | chafa blink | chafa time "
              "| img2txt SSIM | img2txt dE | img2txt blink | img2txt time |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  int index = 0;
  for (const Source& source : sources) {
    std::string base = in_folder("p" + std::to_string(index++));
    std::string picture = base + ".png";
    std::string make = source.command;
    make.replace(make.find("$OUT"), 4, quote(picture));
    if (!shell(make + " 2>/dev/null")) {
      std::printf("| %s | not made | | | | | | | | | | | |\n", source.name);
      continue;
    }
    // The reference: the picture stretched to 720x400, averaged in linear light.
    std::string reference_file = base + ".reference.png";
    // The ! drops the proportions, so the reference has exactly 720x400 pixels, 9x16 for each of
    // 80x25 cells, the size that the drawn screens must match.
    shell("convert " + quote(picture) + " -alpha remove -background black -colorspace RGB -resize '720x400!' "
          "-colorspace sRGB -type TrueColor " + quote(reference_file));
    Image reference = read_png(reference_file);

    auto start = std::chrono::steady_clock::now();
    // The time taken here covers the program's whole run, from its start to the written screen.
    shell(quote(endoom) + " convert " + quote(picture) + " -o " + quote(base + ".ours.bin") + " --fit stretch --force >/dev/null");
    Scores ours = score(base + ".ours.bin", reference, seconds_since(start));

    start = std::chrono::steady_clock::now();
    // chafa gets the same 80x25 cells, the ROM font's shapes and 16 foregrounds on 8 backgrounds,
    // so that it works within the limits of the PC's text screen.
    shell("chafa -f symbols -c 16/8 --size 80x25 --stretch --symbols '" + symbols + "' --glyph-file " + quote(bdf) +
          " --dither none --color-space din99d -p off -w 9 --threads 1 " + quote(picture) + " > " + quote(base + ".chafa.txt"));
    // Read before the text is turned into a screen, which is this bench's work and not chafa's.
    double chafa_time = seconds_since(start);
    write_bytes(base + ".chafa.bin", screen_of_sgr_text(file_bytes(base + ".chafa.txt")));
    Scores chafa = score(base + ".chafa.bin", reference, chafa_time);

    // img2txt writes ANSI art in CP437, as endoom import reads it.
    start = std::chrono::steady_clock::now();
    // The && keeps import from running when img2txt fails. Both programs count in the time.
    shell("img2txt -W 80 -H 25 -f ansi " + quote(picture) + " > " + quote(base + ".caca.ans") + " && " + quote(endoom) +
          " import " + quote(base + ".caca.ans") + " -o " + quote(base + ".caca.bin") + " --force >/dev/null 2>&1");
    Scores caca = score(base + ".caca.bin", reference, seconds_since(start));
    std::printf("| %s %s%s%s|\n", source.name, print(ours).c_str(), print(chafa).c_str(), print(caca).c_str());
    // Shows each row as soon as it is done, even when the output goes to a pipe or a file.
    std::fflush(stdout);
  }

  // A 1920x1080 picture to a screen, all 256 glyphs, on one core.
  std::string big = in_folder("big.png");
  shell("convert -seed 3 -size 1920x1080 plasma:fractal " + quote(big));
  // Read before the clock starts, so the timings below hold no disk access for the picture.
  std::vector<uint8_t> bytes = file_bytes(big);
  std::vector<double> times;
  for (int run = 0; run < 7; ++run) {
    auto start = std::chrono::steady_clock::now();
    picture::Converted c = picture::convert_picture_file(bytes.data(), bytes.size(), 80, 25, {});
    times.push_back(seconds_since(start));
    // A refused picture still leaves a time in the list, so this line warns that the figures do
    // not measure a conversion.
    if (!c.error.empty()) std::printf("the 1920x1080 picture was refused: %s\n", c.error.c_str());
  }
  // Sorted, times[0] is the fastest of the 7 and times[3] the median.
  std::sort(times.begin(), times.end());
  std::vector<double> whole;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    // Unlike the call above, this includes starting the program, reading the picture and writing
    // the screen. Of the 5 sorted runs, whole[2] is the median.
    shell(quote(endoom) + " convert " + quote(big) + " -o " + quote(in_folder("big.bin")) + " --force >/dev/null");
    whole.push_back(seconds_since(start));
  }
  std::sort(whole.begin(), whole.end());
  std::printf("\n1920x1080 PNG (%zu bytes) to a screen on one core, all 256 glyphs: read, scale and match %.0f ms "
              "(median of 7, fastest %.0f ms); the whole `endoom convert` run %.0f ms (median of 5)\n",
              bytes.size(), times[3] * 1000, times[0] * 1000, whole[2] * 1000);
  // Setting the variable to anything, even to nothing, keeps the folder for a look at the pictures
  // and screens.
  if (!std::getenv("CONVERT_BENCH_KEEP")) shell("rm -rf " + quote(folder));
  return 0;
}

// Whatever file the player picks, the game plays it or shows the no-picture screen and
// asks again, quickly, printing nothing. The inputs are made here, by the test itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>

#include <SDL_image.h>

#include "picture/gif_picture.h"
#include "picture/picture_file.h"
#include "picture/surface.h"
#include "support/fake_dialog.h"
#include "support/frame_harness.h"
#include "support/run_program.h"
#include "support/sdl_display.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Converts the test's source picture with ImageMagick; the options pick the format variant.
std::string convert(const std::string& folder, const std::vector<std::string>& options,
                    const std::string& output) {
  // Runs convert in folder as: convert source.png, then the options, then the output.
  ProgramOptions run;
  run.folder = folder;
  run.arguments = {"source.png"};
  run.arguments.insert(run.arguments.end(), options.begin(), options.end());
  run.arguments.push_back(output);
  const ProgramRun result = runProgram("/usr/bin/convert", run);
  // A failed conversion is reported, but the path is still returned, so the case goes on.
  EXPECT_EQ(result.status, 0) << output << ": " << result.output;
  // An output such as PNG8:palette.png carries a format prefix for ImageMagick while the file
  // written is folder/palette.png, so everything up to the colon is dropped.
  const size_t colon = output.find(':');
  return folder + "/" + (colon == std::string::npos ? output : output.substr(colon + 1));
}

// This is the CRC-32 that PNG chunks carry: reflected, with polynomial 0xedb88320, starting from
// all ones and inverted at the end. The value 0u - (crc & 1u) is all ones when the low bit is set
// and zero otherwise, so the polynomial is applied only then.
uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xffffffffu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG stores its integers most significant byte first.
std::string bigEndian32(uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A tiny PNG whose header claims width x height: a decompression bomb.
std::string pngClaiming(const std::string& folder, uint32_t width, uint32_t height) {
  // The file name includes both numbers, so each claim gets its own file.
  const std::string path =
      folder + "/bomb-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
  std::string png = readAll(folder + "/tiny.png");
  // The IHDR chunk: length at 8, type at 12, width at 16, height at 20, CRC at 29.
  png.replace(16, 4, bigEndian32(width));
  png.replace(20, 4, bigEndian32(height));
  // The CRC covers the chunk type and the 13 data bytes, the 17 bytes from offset 12. Recomputing
  // it keeps the header consistent, so the claimed size is the only oddity, while the image data
  // still describes a single pixel.
  png.replace(29, 4, bigEndian32(crc32(png.substr(12, 17))));
  writeFile(path, png);
  return path;
}

// A GIF with a small logical screen whose first image claims 60000 x 60000 pixels.
std::string gifWithHugeImage(const std::string& folder) {
  std::string gif = "GIF89a";
  gif += std::string("\x0a\x00\x0a\x00\x00\x00\x00", 7);               // 10 x 10, no colour table
  gif += std::string("\x2c\x00\x00\x00\x00\x60\xea\x60\xea\x00", 10);  // image 60000 x 60000
  gif += std::string("\x02\x02\x4c\x01\x00\x3b", 6);                   // a little LZW, trailer
  const std::string path = folder + "/huge-frame.gif";
  writeFile(path, gif);
  return path;
}

// Keeps the first half, rounded down, under a new name in the same folder.
std::string truncated(const std::string& path, const std::string& name) {
  const std::string bytes = readAll(path);
  const std::string cut = fs::path(path).parent_path().string() + "/" + name;
  writeFile(cut, bytes.substr(0, bytes.size() / 2));
  return cut;
}

// A folder path of about length bytes, made of 200-byte names, holding a copy of picture.
std::string longPath(const std::string& folder, const std::string& picture, size_t length) {
  std::string path = folder;
  // Adds 200-byte folders while the path is still more than 220 bytes short of length.
  while (path.size() + 220 < length) {
    path += "/" + std::string(200, 'd');
    mkdir(path.c_str(), 0755);
  }
  // The file name pads the path to exactly length, with the slash and .png taking 5 bytes beyond
  // the p count. The loop leaves at most 220 bytes, so the name is at most 219 bytes, under the
  // usual 255-byte limit on one name.
  path += "/" + std::string(length - path.size() - 5, 'p') + ".png";
  fs::copy_file(picture, path);
  return path;
}

enum class Outcome { Played, Refused };

// Makes one input in the test's folder and returns its path.
using Maker = std::function<std::string(const std::string& folder)>;

Maker written(const std::string& name, const std::string& bytes) {
  // The lambda captures its arguments by value so the table can hold it, and builds the input
  // inside the folder given when it runs.
  return [=](const std::string& d) {
    writeFile(d + "/" + name, bytes);
    return d + "/" + name;
  };
}
Maker drawn(const std::string& name, int32_t width, int32_t height) {
  return [=](const std::string& d) {
    writeOriginPng(d + "/" + name, width, height);
    return d + "/" + name;
  };
}
// ImageMagick's output from the source picture; the options pick the format variant.
Maker converted(const std::string& output, const std::vector<std::string>& options = {}) {
  return [=](const std::string& d) { return convert(d, options, output); };
}
Maker copied(const std::string& from, const std::string& name) {
  return [=](const std::string& d) {
    fs::copy_file(d + "/" + from, d + "/" + name);
    return d + "/" + name;
  };
}
Maker cutInHalf(const Maker& whole, const std::string& name) {
  // Makes the whole input first, then writes its first half under the new name.
  return [=](const std::string& d) { return truncated(whole(d), name); };
}
Maker at(const std::string& path) {
  // Ignores the folder; this is for paths that exist already or must not exist at all.
  return [=](const std::string&) { return path; };
}

struct Input {
  std::string name;
  Maker make;
  Outcome expected;
};

class HostileInputs : public testing::Test {
 protected:
  // Runs once before the suite's tests. The folder is shared by all of them and never freed. It
  // holds the 200 by 150 source that conversions start from, and a 1 by 1 picture.
  static void SetUpTestSuite() {
    folder = new std::string(makeTempFolder());
    writeOriginPng(*folder + "/source.png", 200, 150);
    writeOriginPng(*folder + "/tiny.png", 1, 1);
  }
  static std::string* folder;
};
std::string* HostileInputs::folder = nullptr;

// Runs the game from the dialog's answer to play (or to the no-picture screen) with
// standard output and error captured; returns what was printed.
struct Result {
  Outcome outcome;
  std::string printed;
  double milliseconds;
};

Result chooseAndPlay(const std::string& path, FrameHarness& harness) {
  FakeDialog dialog;
  dialog.answer("zenity", path + "\n", 0);
  const std::string capture = makeTempFolder() + "/printed.txt";
  // C stdio is flushed before the descriptors are swapped, so output buffered earlier is not
  // captured. It is flushed again afterwards, so everything printed during the frames lands in the
  // capture file.
  std::fflush(stdout);
  std::fflush(stderr);
  // Descriptors 1 and 2 are saved and both pointed at the capture file, which also catches
  // libraries that write straight to them.
  const int savedOut = dup(1);
  const int savedErr = dup(2);
  const int into = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(into, 1);
  dup2(into, 2);
  // Only the first frame is timed: the one that runs the dialog and loads the file.
  const auto start = std::chrono::steady_clock::now();
  harness.frame();
  const auto loaded = std::chrono::steady_clock::now();
  // Up to six more frames let a loaded picture go through fitting and dealing to StatePlay, while
  // a refused one never gets there.
  for (int frame = 0; frame < 6 && harness.game.state != StatePlay; ++frame) harness.frame();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  close(into);
  const Outcome outcome = harness.game.state == StatePlay ? Outcome::Played : Outcome::Refused;
  return {outcome, readAll(capture),
          std::chrono::duration<double, std::milli>(loaded - start).count()};
}

// Each input gets a fresh harness and its own report line on standard output, outside the capture.
// Every input must print nothing while loading and load in under 5000 ms. It must end either
// playing a 640 by 480 picture or on the no-picture screen with no picture held.
TEST_F(HostileInputs, EachIsPlayedOrRefusedQuietly) {
  const std::string& f = *folder;
  // Half a JPEG is expected to play, while half a PNG or half a GIF is refused. The oversized PNG
  // and GIF claims are expected to be refused.
  const Input inputs[] = {
      {"empty file", written("empty.png", ""), Outcome::Refused},
      {"text named .png", written("text.png", "Just some words.\n"), Outcome::Refused},
      {"truncated PNG", cutInHalf(at(f + "/source.png"), "cut.png"), Outcome::Refused},
      {"truncated JPEG", cutInHalf(converted("whole.jpg", {"-quality", "90"}), "cut.jpg"),
       Outcome::Played},
      {"truncated GIF", cutInHalf(converted("whole.gif"), "cut.gif"), Outcome::Refused},
      {"folder", at(f), Outcome::Refused},
      {"named pipe",
       [](const std::string& d) {
         // A named pipe with no writer, expected to be refused like the folder and /dev/zero.
         mkfifo((d + "/pipe.png").c_str(), 0644);
         return d + "/pipe.png";
       },
       Outcome::Refused},
      {"character device", at("/dev/zero"), Outcome::Refused},
      {"missing file", at(f + "/nothing-here.png"), Outcome::Refused},
      {"1 x 1", at(f + "/tiny.png"), Outcome::Played},
      {"1 x 5000", drawn("tall.png", 1, 5000), Outcome::Played},
      {"5000 x 1", drawn("wide.png", 5000, 1), Outcome::Played},
      {"paletted PNG", converted("PNG8:palette.png"), Outcome::Played},
      {"grey PNG", converted("grey.png", {"-colorspace", "Gray"}), Outcome::Played},
      {"16-bit PNG", converted("PNG48:deep.png"), Outcome::Played},
      {"PNG with alpha",
       converted("PNG32:alpha.png", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%"}),
       Outcome::Played},
      {"progressive JPEG", converted("progressive.jpg", {"-interlace", "Plane"}), Outcome::Played},
      {"CMYK JPEG", converted("cmyk.jpg", {"-colorspace", "CMYK"}), Outcome::Played},
      {"GIF", converted("picture.gif"), Outcome::Played},
      {"interlaced GIF with a transparent colour",
       converted("interlaced.gif", {"-interlace", "GIF", "-transparent", "black"}),
       Outcome::Played},
      {"BMP", converted("picture.bmp"), Outcome::Played},
      {"run-length BMP", converted("BMP3:rle.bmp", {"-type", "Palette", "-compress", "RLE"}),
       Outcome::Played},
      {"TGA", converted("picture.tga"), Outcome::Played},
      {"run-length TGA", converted("rle.tga", {"-compress", "RLE"}), Outcome::Played},
      {"TIFF", converted("picture.tif"), Outcome::Played},
      {"WebP", converted("picture.webp"), Outcome::Played},
      // PCX and XPM go to the loader's own decoders, which crash on broken files: the game
      // never decodes them.
      {"PCX", converted("picture.pcx", {"-type", "Palette"}), Outcome::Refused},
      {"XPM", converted("picture.xpm", {"-colors", "16"}), Outcome::Refused},
      {"PNM", converted("picture.ppm"), Outcome::Played},
      {"PNM as text", converted("text.ppm", {"-compress", "none"}), Outcome::Played},
      {"PNG claiming 30000 x 30000",
       [](const std::string& d) { return pngClaiming(d, 30000, 30000); }, Outcome::Refused},
      {"GIF frame claiming 60000 x 60000", gifWithHugeImage, Outcome::Refused},
      {"path with spaces", copied("tiny.png", "a picture with spaces.png"), Outcome::Played},
      {"path with UTF-8 letters",
       copied("source.png", "obrazek \xc5\xbc\xc3\xb3\xc5\x82w \xe2\x98\x83.png"), Outcome::Played},
      {"name with a leading dash", copied("source.png", "-picture.png"), Outcome::Played},
      {"1000-byte path",
       [](const std::string& d) {
         // Each length starts from its own base folder, so the two long paths never meet.
         return longPath(d + "/" + std::string(10, 'a'), d + "/source.png", 1000);
       },
       Outcome::Played},
      {"4000-byte path",
       [](const std::string& d) {
         return longPath(d + "/" + std::string(10, 'b'), d + "/source.png", 4000);
       },
       Outcome::Played},
  };
  for (const Input& input : inputs) {
    // These bases must exist before longPath builds on them. mkdir on an existing folder only
    // fails, so repeating it for each input is harmless.
    mkdir((f + "/" + std::string(10, 'a')).c_str(), 0755);
    mkdir((f + "/" + std::string(10, 'b')).c_str(), 0755);
    const std::string path = input.make(f);
    FrameHarness harness;
    const Result result = chooseAndPlay(path, harness);
    std::cout << "  " << input.name << ": "
              << (result.outcome == Outcome::Played ? "played" : "no-picture screen") << ", "
              << result.milliseconds << " ms to load\n";
    EXPECT_EQ(result.outcome, input.expected) << input.name;
    EXPECT_EQ(result.printed, "") << input.name;
    EXPECT_LT(result.milliseconds, 5000) << input.name << ": must never hang";
    if (result.outcome == Outcome::Played) {
      EXPECT_EQ(harness.game.picture->w, 640);
      EXPECT_EQ(harness.game.picture->h, 480);
    } else {
      EXPECT_EQ(harness.game.state, StateNoPicture) << input.name;
      EXPECT_EQ(harness.game.picture, nullptr);
    }
  }
}

// A 1 by 1 picture scaled up must give one pixel value everywhere; every 13th column of every 11th
// row is checked.
TEST_F(HostileInputs, OneByOneFillsTheWholePicture) {
  const std::string path = *folder + "/tiny.png";
  FrameHarness harness;
  chooseAndPlay(path, harness);
  ASSERT_EQ(harness.game.state, StatePlay);
  const Uint32 only = getPixel(harness.game.picture, 0, 0);
  for (int32_t y = 0; y < 480; y += 11) {
    for (int32_t x = 0; x < 640; x += 13) ASSERT_EQ(getPixel(harness.game.picture, x, y), only);
  }
}

// On a sound GIF the game's decoder gives what the image loader gives, word for word once
// in the display's format: colours, transparency and interlaced row order.
TEST_F(HostileInputs, GifDecodesLikeTheImageLoader) {
  const std::string& d = *folder;
  // Two files are compared: a plain GIF, and an interlaced one with black made transparent. Each
  // is decoded both ways.
  for (const std::string& path :
       {convert(d, {}, "plain.gif"),
        convert(d, {"-interlace", "GIF", "-transparent", "black"}, "interlaced-clear.gif")}) {
    SDL_Surface* ours = decodeGif(path.c_str());
    SDL_Surface* theirs = IMG_Load(path.c_str());
    ASSERT_NE(ours, nullptr) << path;
    ASSERT_NE(theirs, nullptr) << path;
    // Converting both to the display format with alpha gives them the same layout, so pixels
    // compare as plain values.
    SDL_Surface* oursShown = SDL_DisplayFormatAlpha(ours);
    SDL_Surface* theirsShown = SDL_DisplayFormatAlpha(theirs);
    ASSERT_EQ(oursShown->w, theirsShown->w);
    ASSERT_EQ(oursShown->h, theirsShown->h);
    int differing = 0;
    for (int32_t y = 0; y < oursShown->h; ++y) {
      for (int32_t x = 0; x < oursShown->w; ++x) {
        differing += getPixel(oursShown, x, y) != getPixel(theirsShown, x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0) << path;
    // All four surfaces are freed for each file.
    for (SDL_Surface* surface : {ours, theirs, oursShown, theirsShown}) SDL_FreeSurface(surface);
  }
}

// readPictureSize reads width and height from the header alone, and isDecodablePicture answers
// from them. 10000 by 10000 and 100000 by 1000, 100000000 pixels each, are both decodable, so a
// side of 100000 is no bar by itself. 10000 by 10001, at 100010000 pixels, is not decodable. A
// width of 0 is refused though its header is read.
TEST(PictureSize, HeadersAreReadWithoutDecoding) {
  const std::string folder = makeTempFolder();
  writeOriginPng(folder + "/tiny.png", 1, 1);
  struct Case {
    std::string path;
    std::optional<PictureSize> size;
    bool decodable;
  };
  const Case cases[] = {
      {pngClaiming(folder, 30000, 30000), PictureSize{30000, 30000}, false},
      {pngClaiming(folder, 10000, 10000), PictureSize{10000, 10000}, true},
      {pngClaiming(folder, 10000, 10001), PictureSize{10000, 10001}, false},
      {pngClaiming(folder, 100000, 1000), PictureSize{100000, 1000}, true},
      {pngClaiming(folder, 0, 10), PictureSize{0, 10}, false},
      {gifWithHugeImage(folder), PictureSize{60000, 60000}, false},
  };
  for (const Case& c : cases) {
    const std::optional<PictureSize> size = readPictureSize(c.path.c_str());
    ASSERT_EQ(size.has_value(), c.size.has_value()) << c.path;
    if (size) {
      EXPECT_EQ(size->width, c.size->width) << c.path;
      EXPECT_EQ(size->height, c.size->height) << c.path;
    }
    EXPECT_EQ(isDecodablePicture(c.path.c_str()), c.decodable) << c.path;
  }
}

}  // namespace

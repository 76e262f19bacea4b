// make_icon SHEET FOLDER SIZE...: draws the program's icon, a cube whose three visible faces
// carry the font sheet as the spinning cube does, and writes it into FOLDER as velmora.ico (16,
// 24, 32, 48 and 256 pixels, for the Windows resource) and as NxN.png for each SIZE (Linux's).
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "render/dib_file.h"  // the decoder, and the reader's texts

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

const int kIcoSizes[] = {16, 24, 32, 48, 256};  // pixels
// Pixels: the .ico keeps its image of this size as PNG, as Windows Vista and later read it.
const int kIcoPngSize = 256;
const int kLargestSize = 1024;   // pixels, for a PNG SIZE
const int kSamplesAcross = 8;    // per pixel and axis
const double kHexRadius = 0.48;  // of the icon's width
const double kCos30 = 0.8660254037844386;

struct Point {
  double x, y;
};
struct Colour {
  double r, g, b;
};

// A face as a parallelogram: the sheet's top-left corner at origin, its top edge along across,
// its left edge along down; lit by its own face colour, the glyphs in glyph.
struct Face {
  Point origin, across, down;
  Colour base, glyph;
};

std::vector<Face> CubeFaces() {
  const double half = kHexRadius / 2, side = kHexRadius * kCos30;
  const Point centre{0.5, 0.5}, top{0.5, 0.5 - kHexRadius}, bottom{0.5, 0.5 + kHexRadius};
  const Point upperLeft{0.5 - side, 0.5 - half}, upperRight{0.5 + side, 0.5 - half};
  const Point lowerLeft{0.5 - side, 0.5 + half};
  auto to = [](Point from, Point end) { return Point{end.x - from.x, end.y - from.y}; };
  return {
      {upperLeft, to(upperLeft, top), to(upperLeft, centre), {0.20, 0.24, 0.36}, {1, 1, 1}},
      {upperLeft,
       to(upperLeft, centre),
       to(upperLeft, lowerLeft),
       {0.12, 0.15, 0.25},
       {0.95, 0.95, 0.9}},
      {centre, to(centre, upperRight), to(centre, bottom), {0.07, 0.09, 0.16}, {0.85, 0.85, 0.8}},
  };
}

// The sheet's brightness (0 to 1) at u, v in [0, 1), v = 0 being its top row.
double SheetAt(const ImageRGB& sheet, double u, double v) {
  const int x = static_cast<int>(u * sheet.width);
  const int y = sheet.height - 1 - static_cast<int>(v * sheet.height);  // bottom row first
  const uint8_t* pixel = sheet.pixels + (static_cast<size_t>(y) * sheet.width + x) * 3;
  return (pixel[0] + pixel[1] + pixel[2]) / (3.0 * 255.0);
}

// The face's colour at p, or false where p is outside it.
bool FaceAt(const Face& face, const ImageRGB& sheet, Point p, Colour* colour) {
  const double det = face.across.x * face.down.y - face.across.y * face.down.x;
  const double dx = p.x - face.origin.x, dy = p.y - face.origin.y;
  const double u = (dx * face.down.y - dy * face.down.x) / det;
  const double v = (face.across.x * dy - face.across.y * dx) / det;
  if (u < 0 || u >= 1 || v < 0 || v >= 1) return false;
  const double g = SheetAt(sheet, u, v);
  *colour = {face.base.r + (face.glyph.r - face.base.r) * g,
             face.base.g + (face.glyph.g - face.base.g) * g,
             face.base.b + (face.glyph.b - face.base.b) * g};
  return true;
}

uint8_t Byte(double value) { return static_cast<uint8_t>(lround(value * 255.0)); }

// One pixel: the mean of its samples, the alpha their coverage (straight, not premultiplied).
void ShadePixel(const std::vector<Face>& faces, const ImageRGB& sheet, int size, int x, int y,
                uint8_t* rgba) {
  Colour sum{0, 0, 0};
  int covered = 0;
  for (int sy = 0; sy < kSamplesAcross; ++sy) {
    for (int sx = 0; sx < kSamplesAcross; ++sx) {
      const Point p{(x + (sx + 0.5) / kSamplesAcross) / size,
                    (y + (sy + 0.5) / kSamplesAcross) / size};
      Colour c;
      for (const Face& face : faces) {
        if (!FaceAt(face, sheet, p, &c)) continue;
        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        ++covered;
        break;
      }
    }
  }
  const double n = covered ? covered : 1;
  rgba[0] = Byte(sum.r / n), rgba[1] = Byte(sum.g / n), rgba[2] = Byte(sum.b / n);
  rgba[3] = Byte(covered / double(kSamplesAcross * kSamplesAcross));
}

// The icon at size x size pixels, RGBA, top row first.
std::vector<uint8_t> DrawIcon(const ImageRGB& sheet, int size) {
  const std::vector<Face> faces = CubeFaces();
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      ShadePixel(faces, sheet, size, x, y, &rgba[(static_cast<size_t>(y) * size + x) * 4]);
    }
  }
  return rgba;
}

std::vector<uint8_t> PngOf(const std::vector<uint8_t>& rgba, int size) {
  int length = 0;
  unsigned char* png = stbi_write_png_to_mem(rgba.data(), size * 4, size, size, 4, &length);
  std::vector<uint8_t> bytes(png, png + (png ? length : 0));
  STBIW_FREE(png);
  return bytes;
}

void PutLittle(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An icon image as a DIB: a BITMAPINFOHEADER of twice the height (colour and mask), 32-bit BGRA
// rows bottom first, then the 1-bit AND mask, all clear since the alpha channel masks.
std::vector<uint8_t> DibOf(const std::vector<uint8_t>& rgba, int size) {
  std::vector<uint8_t> dib;
  const uint32_t maskRowBytes = (size + 31) / 32 * 4;
  PutLittle(&dib, 40, 4), PutLittle(&dib, size, 4), PutLittle(&dib, size * 2, 4);
  PutLittle(&dib, 1, 2), PutLittle(&dib, 32, 2), PutLittle(&dib, 0, 4);
  PutLittle(&dib, size * size * 4 + maskRowBytes * size, 4);
  for (int i = 0; i < 4; ++i) PutLittle(&dib, 0, 4);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      dib.insert(dib.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  dib.insert(dib.end(), maskRowBytes * size, 0);
  return dib;
}

// The ICO file: its header, one directory entry per image, then the images in that order.
std::vector<uint8_t> IcoOf(const std::vector<std::vector<uint8_t>>& images) {
  std::vector<uint8_t> ico;
  PutLittle(&ico, 0, 2), PutLittle(&ico, 1, 2), PutLittle(&ico, images.size(), 2);
  uint32_t offset = 6 + 16 * images.size();
  for (size_t i = 0; i < images.size(); ++i) {
    const int size = kIcoSizes[i];
    PutLittle(&ico, size % 256, 1), PutLittle(&ico, size % 256, 1), PutLittle(&ico, 0, 2);
    PutLittle(&ico, 1, 2), PutLittle(&ico, 32, 2);
    PutLittle(&ico, images[i].size(), 4), PutLittle(&ico, offset, 4);
    offset += images[i].size();
  }
  for (const std::vector<uint8_t>& image : images)
    ico.insert(ico.end(), image.begin(), image.end());
  return ico;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written =
      !bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && written;
}

bool WriteIcons(const ImageRGB& sheet, const std::string& folder,
                const std::vector<int>& pngSizes) {
  std::vector<std::vector<uint8_t>> icoImages;
  for (int size : kIcoSizes) {
    const std::vector<uint8_t> rgba = DrawIcon(sheet, size);
    icoImages.push_back(size == kIcoPngSize ? PngOf(rgba, size) : DibOf(rgba, size));
  }
  bool written = WriteFile(folder + "/velmora.ico", IcoOf(icoImages));
  for (int size : pngSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
    written = WriteFile(folder + "/" + name, PngOf(DrawIcon(sheet, size), size)) && written;
  }
  return written;
}

// The whole file, or false when it cannot be read. The tool reads the sheet itself so that it
// needs the pure decoder alone, not the program's file check behind the platform seam.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  uint8_t block[65536];
  size_t got = 0;
  while ((got = fread(block, 1, sizeof block, file)) > 0)
    bytes->insert(bytes->end(), block, block + got);
  const bool read = ferror(file) == 0;
  fclose(file);
  return read;
}

// The PNG sizes from the arguments; false when one is no size in 1 to kLargestSize.
bool ReadSizes(int count, char** arguments, std::vector<int>* sizes) {
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    const long size = strtol(arguments[i], &end, 10);
    if (*end != 0 || size < 1 || size > kLargestSize) return false;
    sizes->push_back(static_cast<int>(size));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> pngSizes;
  if (argc < 4 || !ReadSizes(argc - 3, argv + 3, &pngSizes)) {
    fprintf(stderr, "usage: make_icon SHEET FOLDER SIZE...\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(argv[1], &bytes)) {
    fprintf(stderr, "make_icon: cannot read %s\n", argv[1]);
    return 1;
  }
  DibFailure failure = DibFailure::kNone;
  ImageRGB* sheet = DecodeDib(bytes.data(), bytes.size(), &failure);
  if (!sheet) {
    fputs(DibFailureMessage(failure, argv[1]).c_str(), stderr);
    return 1;
  }
  const bool written = WriteIcons(*sheet, argv[2], pngSizes);
  FreeImageRGB(sheet);
  if (!written) fprintf(stderr, "make_icon: cannot write the icons into %s\n", argv[2]);
  return written ? 0 : 1;
}

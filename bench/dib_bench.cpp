// Decoding speed of the DIB decoder on large images built in memory (a 4096 x 4096 24-bit
// file, the same picture as 8-bit palette and as RLE8), in MB/s of file bytes and in pixels
// per second, each against stb_image's BMP decoder on the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "render/dib_file.h"  // the decoder, and the reader's texts
#include "tests/support/dib_fixtures.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

const int32_t kSide = 4096;  // pixels

// A cheap, repeatable pattern: runs of one colour of varying length, as a picture with
// flat areas would have.
uint8_t PatternIndex(int32_t x, int32_t y) {
  const uint32_t band = static_cast<uint32_t>(x / 23 + y / 17) * 2654435761u;
  return static_cast<uint8_t>(band >> 24);
}

std::vector<DibColour> Palette256() {
  std::vector<DibColour> palette;
  for (int i = 0; i < 256; ++i) {
    palette.push_back(
        {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
  }
  return palette;
}

const Bytes& File24() {
  static const Bytes file = [] {
    DibFields fields;
    fields.width = fields.height = kSide;
    const std::vector<DibColour> palette = Palette256();
    fields.pixelData.reserve(size_t{3} * kSide * kSide);
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        const DibColour& c = palette[PatternIndex(x, y)];
        fields.pixelData.insert(fields.pixelData.end(), {c.b, c.g, c.r});
      }
    }
    return BuildDib(fields);
  }();
  return file;
}

DibFields Palette8Fields(uint32_t compression) {
  DibFields fields;
  fields.width = fields.height = kSide;
  fields.bitsPerPixel = 8;
  fields.compression = compression;
  fields.palette = Palette256();
  return fields;
}

const Bytes& File8() {
  static const Bytes file = [] {
    DibFields fields = Palette8Fields(0);
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) fields.pixelData.push_back(PatternIndex(x, y));
    }
    return BuildDib(fields);
  }();
  return file;
}

// The same picture run-length encoded: encoded runs for its flat stretches, with every
// eighth row stored as absolute runs, an end of line after each row and an end of bitmap.
const Bytes& FileRle8() {
  static const Bytes file = [] {
    DibFields fields = Palette8Fields(1);
    Bytes& out = fields.pixelData;
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide;) {
        if (y % 8 == 0) {
          const int32_t n = kSide - x < 200 ? kSide - x : 200;
          out.insert(out.end(), {0, static_cast<uint8_t>(n)});
          for (int32_t i = 0; i < n; ++i) out.push_back(PatternIndex(x + i, y));
          if (n & 1) out.push_back(0);
          x += n;
          continue;
        }
        int32_t n = 1;
        while (x + n < kSide && n < 255 && PatternIndex(x + n, y) == PatternIndex(x, y)) ++n;
        out.insert(out.end(), {static_cast<uint8_t>(n), PatternIndex(x, y)});
        x += n;
      }
      out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    return BuildDib(fields);
  }();
  return file;
}

void DecodeWithDib(benchmark::State& state, const Bytes& file) {
  for (auto _ : state) {
    DibFailure failure = DibFailure::kNone;
    ImageRGB* image = DecodeDib(file.data(), file.size(), &failure);
    if (!image) {
      state.SkipWithError(DibFailureMessage(failure, "").c_str());
      break;
    }
    benchmark::DoNotOptimize(image->pixels[0]);
    FreeImageRGB(image);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide);
}

void DecodeWithStb(benchmark::State& state, const Bytes& file) {
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width,
                                            &height, &channels, 3);
    if (!pixels) {
      state.SkipWithError(stbi_failure_reason());
      break;
    }
    benchmark::DoNotOptimize(pixels[0]);
    stbi_image_free(pixels);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide);
}

// stb_image does not read RLE files: BM_StbRle8 reports that, and the 8-bit uncompressed pair
// serves as the palette comparison.
void BM_Dib24(benchmark::State& state) { DecodeWithDib(state, File24()); }
void BM_Stb24(benchmark::State& state) { DecodeWithStb(state, File24()); }
void BM_Dib8(benchmark::State& state) { DecodeWithDib(state, File8()); }
void BM_Stb8(benchmark::State& state) { DecodeWithStb(state, File8()); }
void BM_DibRle8(benchmark::State& state) { DecodeWithDib(state, FileRle8()); }
void BM_StbRle8(benchmark::State& state) { DecodeWithStb(state, FileRle8()); }

BENCHMARK(BM_Dib24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stb24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dib8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stb8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DibRle8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbRle8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

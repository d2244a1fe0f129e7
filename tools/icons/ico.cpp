#include "tools/icons/ico.h"

#include <algorithm>
#include <map>

#include "tools/icons/png.h"

namespace tv::icons {
namespace {

// The classic 16-colour palette: what a 16-colour display shows exactly.
constexpr Rgba kVgaPalette[16] = {{0, 0, 0, 255},       {128, 0, 0, 255},   {0, 128, 0, 255},   {128, 128, 0, 255},
                                  {0, 0, 128, 255},     {128, 0, 128, 255}, {0, 128, 128, 255}, {192, 192, 192, 255},
                                  {128, 128, 128, 255}, {255, 0, 0, 255},   {0, 255, 0, 255},   {255, 255, 0, 255},
                                  {0, 0, 255, 255},     {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 255, 255, 255}};

// Below half coverage a pixel of a paletted image is transparent.
bool Opaque(const Rgba& p) { return p.a >= 128; }

uint32_t Key(const Rgba& p) { return (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b; }

// Median cut over the opaque pixels' colours, weighted by how often each
// occurs. Entry 0 stays black: transparent pixels use it, so the colour
// image is black where the mask lets the screen through.
std::vector<Rgba> MedianCutPalette(const Image& image, size_t colours) {
  std::map<uint32_t, uint32_t> counts;
  for (const Rgba& p : image.pixels) {
    if (Opaque(p)) ++counts[Key(p)];
  }
  struct Entry {
    Rgba colour;
    uint32_t count;
  };
  std::vector<std::vector<Entry>> boxes(1);
  for (const auto& [key, count] : counts) {
    boxes[0].push_back(
        {{static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key), 255}, count});
  }
  auto channel = [](const Rgba& c, int k) { return k == 0 ? c.r : (k == 1 ? c.g : c.b); };
  while (boxes.size() < colours - 1) {
    // Split the box with the widest channel range.
    int bestBox = -1, bestChannel = 0, bestRange = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].size() < 2) continue;
      for (int k = 0; k < 3; ++k) {
        int lo = 255, hi = 0;
        for (const Entry& e : boxes[i]) {
          lo = std::min<int>(lo, channel(e.colour, k));
          hi = std::max<int>(hi, channel(e.colour, k));
        }
        if (hi - lo > bestRange) {
          bestRange = hi - lo;
          bestBox = static_cast<int>(i);
          bestChannel = k;
        }
      }
    }
    if (bestBox < 0) break;
    std::vector<Entry>& box = boxes[static_cast<size_t>(bestBox)];
    std::stable_sort(box.begin(), box.end(), [&](const Entry& a, const Entry& b) {
      return channel(a.colour, bestChannel) < channel(b.colour, bestChannel);
    });
    uint64_t total = 0;
    for (const Entry& e : box) total += e.count;
    uint64_t running = 0;
    size_t cut = 1;
    for (; cut < box.size() - 1; ++cut) {
      running += box[cut - 1].count;
      if (running * 2 >= total) break;
    }
    std::vector<Entry> upper(box.begin() + static_cast<std::ptrdiff_t>(cut), box.end());
    box.resize(cut);
    boxes.push_back(std::move(upper));
  }
  std::vector<Rgba> palette(1, Rgba{0, 0, 0, 255});
  for (const auto& box : boxes) {
    uint64_t r = 0, g = 0, b = 0, n = 0;
    for (const Entry& e : box) {
      r += uint64_t{e.colour.r} * e.count;
      g += uint64_t{e.colour.g} * e.count;
      b += uint64_t{e.colour.b} * e.count;
      n += e.count;
    }
    if (n == 0) continue;
    palette.push_back({static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n),
                       static_cast<uint8_t>((b + n / 2) / n), 255});
  }
  palette.resize(colours, Rgba{0, 0, 0, 255});
  return palette;
}

uint8_t Nearest(const std::vector<Rgba>& palette, const Rgba& p) {
  int best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < palette.size(); ++i) {
    const long dr = long{p.r} - palette[i].r, dg = long{p.g} - palette[i].g, db = long{p.b} - palette[i].b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return static_cast<uint8_t>(best);
}

// A paletted picture: indices, and its colours as seen (transparent where
// the mask lets the screen through).
struct Indexed {
  std::vector<Rgba> palette;
  std::vector<uint8_t> indices;
  Image seen;
};

Indexed Quantize(const Image& image, int depth) {
  Indexed out;
  out.palette =
      depth == 4 ? std::vector<Rgba>(std::begin(kVgaPalette), std::end(kVgaPalette)) : MedianCutPalette(image, 256);
  out.seen.size = image.size;
  for (const Rgba& p : image.pixels) {
    const uint8_t index = Opaque(p) ? Nearest(out.palette, p) : 0;
    out.indices.push_back(index);
    out.seen.pixels.push_back(Opaque(p) ? out.palette[index] : Rgba{0, 0, 0, 0});
  }
  return out;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

size_t Stride(int width, int bits) { return static_cast<size_t>((width * bits + 31) / 32) * 4; }

// BITMAPINFOHEADER, palette, colour rows and mask rows, both bottom up.
std::vector<uint8_t> EncodeDib(const Image& image, int depth) {
  const int n = image.size;
  const size_t colourBytes = Stride(n, depth) * n;
  const size_t maskBytes = Stride(n, 1) * n;
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(n));
  Put32(out, static_cast<uint32_t>(2 * n));  // colour image and mask
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(depth));
  Put32(out, 0);  // BI_RGB
  Put32(out, static_cast<uint32_t>(colourBytes + maskBytes));
  for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution, colours used, important

  std::vector<uint8_t> colour(colourBytes, 0);
  std::vector<uint8_t> mask(maskBytes, 0);
  Indexed indexed;
  if (depth != 32) {
    indexed = Quantize(image, depth);
    for (const Rgba& c : indexed.palette) out.insert(out.end(), {c.b, c.g, c.r, 0});
  }
  for (int y = 0; y < n; ++y) {
    const size_t row = static_cast<size_t>(n - 1 - y);
    uint8_t* colourRow = &colour[row * Stride(n, depth)];
    uint8_t* maskRow = &mask[row * Stride(n, 1)];
    for (int x = 0; x < n; ++x) {
      const Rgba& p = image.At(x, y);
      if (!Opaque(p)) maskRow[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      if (depth == 32) {
        uint8_t* px = &colourRow[x * 4];
        px[0] = p.b;
        px[1] = p.g;
        px[2] = p.r;
        px[3] = p.a;
      } else {
        const uint8_t index = indexed.indices[static_cast<size_t>(y) * n + x];
        if (depth == 8) {
          colourRow[x] = index;
        } else {
          colourRow[x / 2] |= static_cast<uint8_t>(x % 2 ? index : index << 4);
        }
      }
    }
  }
  out.insert(out.end(), colour.begin(), colour.end());
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

std::vector<uint8_t> EncodeImage(const Image& image, int depth) {
  if (image.size < kPngSize) return EncodeDib(image, depth);
  // The PNG of a paletted depth shows what that depth shows.
  return EncodePng(depth == 32 ? image : Quantize(image, depth).seen);
}

}  // namespace

std::vector<uint8_t> BuildIcoFile(const std::function<Image(int)>& draw) {
  std::map<int, Image> pictures;
  for (int size : kIconSizes) pictures[size] = draw(size);

  struct Entry {
    int size, depth;
    std::vector<uint8_t> data;
  };
  std::vector<Entry> entries;
  for (int depth : kIconDepths) {
    for (int size : kIconSizes) entries.push_back({size, depth, EncodeImage(pictures[size], depth)});
  }

  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, static_cast<uint32_t>(entries.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
  for (const Entry& e : entries) {
    out.push_back(static_cast<uint8_t>(e.size >= 256 ? 0 : e.size));
    out.push_back(static_cast<uint8_t>(e.size >= 256 ? 0 : e.size));
    out.push_back(static_cast<uint8_t>(e.depth == 4 ? 16 : 0));
    out.push_back(0);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(e.depth));
    Put32(out, static_cast<uint32_t>(e.data.size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(e.data.size());
  }
  for (const Entry& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
  return out;
}

}  // namespace tv::icons

#include "tools/icons/artwork.h"

#include <cmath>

namespace tv::icons {
namespace {

// Drawing happens in a unit square (0..1, y down); each pixel averages a
// grid of samples, which is all the anti-aliasing the pictures need.
constexpr int kSamples = 6;

struct Color {
  double r, g, b, a;
};

constexpr Color kClear = {0, 0, 0, 0};
constexpr Color kWhite = {1, 1, 1, 1};

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A disc with a slightly darker rim, and a white mark drawn over it.
Color Disc(double x, double y, Color fill, Color rim) {
  const double r = std::hypot(x - 0.5, y - 0.5);
  if (r > 0.47) return kClear;
  return r > 0.43 ? rim : fill;
}

Color GreenCheck(double x, double y) {
  const double stroke = 0.055;
  if (SegmentDistance(x, y, 0.27, 0.52, 0.43, 0.68) < stroke ||
      SegmentDistance(x, y, 0.43, 0.68, 0.74, 0.34) < stroke) {
    return kWhite;
  }
  return Disc(x, y, {0.16, 0.62, 0.25, 1}, {0.09, 0.45, 0.16, 1});
}

Color RedCross(double x, double y) {
  const double stroke = 0.06;
  if (SegmentDistance(x, y, 0.33, 0.33, 0.67, 0.67) < stroke ||
      SegmentDistance(x, y, 0.33, 0.67, 0.67, 0.33) < stroke) {
    return kWhite;
  }
  return Disc(x, y, {0.82, 0.16, 0.14, 1}, {0.62, 0.08, 0.07, 1});
}

// The tool's emblem: a white globe (outline, equator, meridian) on a blue
// disc, the picture of name resolution in the world.
Color Emblem(double x, double y) {
  const double cx = x - 0.5, cy = y - 0.5;
  const double stroke = 0.028;
  const double globe = 0.29;
  const double r = std::hypot(cx, cy);
  bool mark = std::fabs(r - globe) < stroke;
  if (r < globe) {
    const double a = 0.13;  // the meridian's half width
    const double f = (cx * cx) / (a * a) + (cy * cy) / (globe * globe) - 1;
    const double gx = 2 * cx / (a * a), gy = 2 * cy / (globe * globe);
    mark = mark || std::fabs(f) / std::hypot(gx, gy) < stroke;
    mark = mark || std::fabs(cy) < stroke || std::fabs(cx) < stroke;
  }
  if (mark) return kWhite;
  return Disc(x, y, {0.13, 0.33, 0.66, 1}, {0.07, 0.20, 0.45, 1});
}

Color Sample(Artwork artwork, double x, double y) {
  switch (artwork) {
    case Artwork::kEmblem: return Emblem(x, y);
    case Artwork::kGreenCheck: return GreenCheck(x, y);
    case Artwork::kRedCross: return RedCross(x, y);
  }
  return kClear;
}

uint8_t ToByte(double v) {
  const double scaled = std::floor(v * 255.0 + 0.5);
  return static_cast<uint8_t>(scaled < 0 ? 0 : (scaled > 255 ? 255 : scaled));
}

}  // namespace

Image Draw(Artwork artwork, int size) {
  Image image;
  image.size = size;
  image.pixels.resize(static_cast<size_t>(size) * size);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      // Average premultiplied, so clear samples do not darken the edges.
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Color c = Sample(artwork, (px + (sx + 0.5) / kSamples) / size, (py + (sy + 0.5) / kSamples) / size);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      Rgba& out = image.pixels[static_cast<size_t>(py) * size + px];
      out.a = ToByte(a / (kSamples * kSamples));
      out.r = a > 0 ? ToByte(r / a) : 0;
      out.g = a > 0 ? ToByte(g / a) : 0;
      out.b = a > 0 ? ToByte(b / a) : 0;
    }
  }
  return image;
}

}  // namespace tv::icons

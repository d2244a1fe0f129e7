#include "platform/linux/text_codec.h"

namespace tv {
namespace {

constexpr wchar_t kEscapeBase = 0xDC00;
constexpr unsigned long kReplacement = 0xFFFD;

// The length of the valid UTF-8 sequence at text (1 to 4), with its code
// point, or 0 when the bytes there are not one: overlong forms, encoded
// surrogates and values past U+10FFFF are not.
size_t DecodeOne(const unsigned char* text, size_t available, unsigned long* codePoint) {
  const unsigned char lead = text[0];
  size_t length = 0;
  unsigned long value = 0;
  unsigned long least = 0;
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (length > available) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (text[i] & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

void AppendUtf8(unsigned long value, std::string* out) {
  if (value < 0x80) {
    *out += static_cast<char>(value);
  } else if (value < 0x800) {
    *out += static_cast<char>(0xC0 | (value >> 6));
    *out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    *out += static_cast<char>(0xE0 | (value >> 12));
    *out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (value >> 18));
    *out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

}  // namespace

std::wstring WideFromBytes(const char* text, size_t length) {
  std::wstring wide;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t at = 0;
  while (at < length) {
    unsigned long codePoint = 0;
    const size_t used = DecodeOne(bytes + at, length - at, &codePoint);
    if (used == 0) {
      wide += static_cast<wchar_t>(kEscapeBase + bytes[at]);
      ++at;
    } else {
      wide += static_cast<wchar_t>(codePoint);
      at += used;
    }
  }
  return wide;
}

std::wstring WideFromBytes(const std::string& text) { return WideFromBytes(text.data(), text.size()); }

std::string BytesFromWide(const wchar_t* text, size_t length) {
  std::string bytes;
  for (size_t i = 0; i < length; ++i) {
    const auto value = static_cast<unsigned long>(text[i]);
    if (value >= kEscapeBase + 0x80 && value <= kEscapeBase + 0xFF) {
      bytes += static_cast<char>(value - kEscapeBase);
    } else if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
      AppendUtf8(kReplacement, &bytes);
    } else {
      AppendUtf8(value, &bytes);
    }
  }
  return bytes;
}

std::string BytesFromWide(const std::wstring& text) { return BytesFromWide(text.data(), text.size()); }

}  // namespace tv

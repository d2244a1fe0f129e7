#include "app/summary_output.h"

#include "platform/win32.h"
#include "platform/write_whole.h"

namespace tv {
namespace {

// Each character beyond ASCII (a UTF-8 sequence) as one '?'.
std::string Ascii(const std::string& text) {
  std::string ascii;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ascii += c;
    } else if ((byte & 0xC0) != 0x80) {
      ascii += '?';
    }
  }
  return ascii;
}

bool TakesTheLine(DWORD type, SummaryOutput output) {
  return output == SummaryOutput::kAny || type == FILE_TYPE_PIPE || type == FILE_TYPE_DISK;
}

}  // namespace

bool WriteSummaryLine(const std::string& summary, const ScriptConventions& conventions) {
  if (summary.empty()) return false;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
  if (!TakesTheLine(GetFileType(out), conventions.summaryOutput)) return false;
  const std::string line = (conventions.asciiSummary ? Ascii(summary) : summary) + conventions.lineEnd;
  return WriteWhole(out, line.data(), line.size());
}

}  // namespace tv

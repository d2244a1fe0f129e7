#include "app/log_line.h"

namespace tv {
namespace {

// A value as a table cell: one line, nothing a reader would take as a
// field's end or a quoted field's start.
std::string Cell(const std::string& text) {
  std::string cell = OneLineText(text);
  for (char& c : cell) {
    if (c == '"') c = '?';
  }
  return cell;
}

std::string List(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += ',';
    for (char c : Cell(item)) joined += c == ',' ? '?' : c;
  }
  return joined;
}

// Numbers of the clock, zero-padded to their width (a SYSTEMTIME's fields
// never need more).
void AppendDigits(unsigned value, int width, std::string* out) {
  std::string digits(static_cast<size_t>(width), '0');
  for (int i = width - 1; i >= 0 && value != 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
  *out += digits;
}

// ISO 8601 in UTC, to the second.
std::string Iso8601(const SYSTEMTIME& time) {
  std::string text;
  AppendDigits(time.wYear, 4, &text);
  text += '-';
  AppendDigits(time.wMonth, 2, &text);
  text += '-';
  AppendDigits(time.wDay, 2, &text);
  text += 'T';
  AppendDigits(time.wHour, 2, &text);
  text += ':';
  AppendDigits(time.wMinute, 2, &text);
  text += ':';
  AppendDigits(time.wSecond, 2, &text);
  return text + 'Z';
}

// 0x and eight upper-case hex digits, as Windows writes its error codes;
// nothing for no error.
std::string ErrorCode(DWORD error) {
  if (error == 0) return std::string();
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += "0123456789ABCDEF"[(error >> shift) & 0xF];
  return text;
}

struct Field {
  const char* name;
  std::string (*value)(const RunRecord& record);
};

// The one statement of the fields and their order: the header and every
// record are made from it. New fields go at the end, so that a reader that
// counts columns still finds the old ones where they were.
constexpr Field kFields[] = {
    {"time", [](const RunRecord& r) { return Iso8601(r.time); }},
    {"host", [](const RunRecord& r) { return Cell(r.host); }},
    {"action", [](const RunRecord& r) { return std::string(r.action == ScriptAction::kRepair ? "repair" : "check"); }},
    {"verdict", [](const RunRecord& r) { return std::string(VerdictName(r.verdict)); }},
    {"resolvers", [](const RunRecord& r) { return List(r.resolvers); }},
    {"rogue", [](const RunRecord& r) { return List(r.rogue); }},
    {"outcome", [](const RunRecord& r) { return std::string(OutcomeName(r.outcome.outcome)); }},
    {"exit", [](const RunRecord& r) { return std::to_string(r.outcome.exitCode); }},
    {"backup", [](const RunRecord& r) { return Cell(r.backup); }},
    {"version", [](const RunRecord& r) { return Cell(r.version); }},
    {"dns", [](const RunRecord& r) { return Cell(r.dns); }},
    {"error", [](const RunRecord& r) { return ErrorCode(r.error); }},
};

}  // namespace

std::string FormatLogHeader(const char* lineEnd) {
  std::string header;
  for (const Field& field : kFields) header += (header.empty() ? "" : "\t") + std::string(field.name);
  return header + lineEnd;
}

std::string FormatLogLine(const RunRecord& record, const char* lineEnd) {
  std::string line;
  for (const Field& field : kFields) {
    if (&field != kFields) line += '\t';
    line += field.value(record);
  }
  return line + lineEnd;
}

}  // namespace tv

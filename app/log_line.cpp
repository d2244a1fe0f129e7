#include "app/log_line.h"

namespace tv {
namespace {

std::string List(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += ',';
    for (char c : OneLineText(item)) joined += c == ',' ? '?' : c;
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

}  // namespace

std::string FormatLogLine(const RunRecord& record, const char* lineEnd) {
  std::string line = "time=" + Iso8601(record.time);
  line += "\thost=" + OneLineText(record.host);
  line += std::string("\taction=") + (record.action == ScriptAction::kRepair ? "repair" : "check");
  line += std::string("\tverdict=") + VerdictName(record.verdict);
  line += "\tresolvers=" + List(record.resolvers);
  line += "\trogue=" + List(record.rogue);
  line += std::string("\toutcome=") + record.outcome.outcome;
  line += "\texit=" + std::to_string(record.outcome.exitCode);
  line += "\tbackup=" + OneLineText(record.backup);
  return line + lineEnd;
}

}  // namespace tv

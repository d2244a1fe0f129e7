#include "support/registry_import.h"

namespace tv::test {
namespace {

const char kHeader[] = "Windows Registry Editor Version 5.00";
const char kRoot[] = "HKEY_LOCAL_MACHINE\\";

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// Reads a quoted string starting at line[*pos] == '"'; *pos ends after the
// closing quote.
bool ReadQuoted(const std::string& line, size_t* pos, std::string* text, std::string* error) {
  if (*pos >= line.size() || line[*pos] != '"') {
    *error = "no opening quote";
    return false;
  }
  text->clear();
  for (size_t i = *pos + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (IsControl(c)) {
      *error = "a control character inside quotes";
      return false;
    }
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= line.size() || (line[i + 1] != '\\' && line[i + 1] != '"')) {
        *error = "an escape other than \\\\ or \\\"";
        return false;
      }
      *text += line[++i];
      continue;
    }
    *text += c;
  }
  *error = "no closing quote";
  return false;
}

bool ReadValueLine(const std::string& line, const std::string& key, ImportedValue* value, std::string* error) {
  size_t pos = 0;
  value->key = key;
  value->text.clear();
  if (!ReadQuoted(line, &pos, &value->name, error)) return false;
  if (pos >= line.size() || line[pos] != '=') {
    *error = "no '=' after the value name";
    return false;
  }
  ++pos;
  if (line.compare(pos, std::string::npos, "-") == 0) {
    value->deletion = true;
    return true;
  }
  value->deletion = false;
  if (!ReadQuoted(line, &pos, &value->text, error)) return false;
  if (pos != line.size()) {
    *error = "text after the closing quote";
    return false;
  }
  return true;
}

}  // namespace

bool ReadRegistryImport(const std::string& bytes, std::vector<ImportedValue>* values, std::string* error) {
  values->clear();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      *error = "the last line has no CR LF";
      return false;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  if (lines.empty() || lines[0] != kHeader) {
    *error = "no header line";
    return false;
  }

  std::string key;
  bool inKey = false;
  for (size_t n = 1; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::string where = "line " + std::to_string(n + 1) + ": ";
    for (char c : line) {
      if (IsControl(c)) {
        *error = where + "a control character (a stray CR or LF?)";
        return false;
      }
    }
    if (line.empty()) continue;
    if (line[0] == '[') {
      if (line.back() != ']' || line.compare(1, sizeof kRoot - 1, kRoot) != 0) {
        *error = where + "not a key line under HKEY_LOCAL_MACHINE";
        return false;
      }
      key = line.substr(1, line.size() - 2);
      inKey = true;
      continue;
    }
    if (!inKey) {
      *error = where + "a value line before any key line";
      return false;
    }
    ImportedValue value;
    std::string problem;
    if (!ReadValueLine(line, key, &value, &problem)) {
      *error = where + problem;
      return false;
    }
    for (const ImportedValue& earlier : *values) {
      if (earlier.key == value.key && earlier.name == value.name) {
        *error = where + "the value is named twice under its key";
        return false;
      }
    }
    values->push_back(value);
  }
  return true;
}

}  // namespace tv::test

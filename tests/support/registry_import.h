// A strict reader of registry-import text, for reading back the backups the
// repair writes: only what both Wine's and Windows' importers read alike is
// accepted, everything else is an error.
//
// Accepted: the header line "Windows Registry Editor Version 5.00" with no
// byte-order mark; then lines, each ended by CR LF, that are empty, a key
// line "[HKEY_LOCAL_MACHINE\...]", or, after a key line, a value line
// "name"="text" or "name"=- (a deletion). Inside quotes the only escapes are
// \\ and \", and no control character may appear anywhere. A value named twice
// under one key is an error too.
#pragma once

#include <string>
#include <vector>

namespace tv::test {

struct ImportedValue {
  std::string key;   // the key line's path, without the brackets
  std::string name;  // the value's name, unescaped
  bool deletion;     // "name"=-
  std::string text;  // the string, unescaped, without its NUL (none for a deletion)
};

// Reads the whole text. Returns true and the values in file order, or false
// and a description of the first thing that is not accepted.
bool ReadRegistryImport(const std::string& bytes, std::vector<ImportedValue>* values, std::string* error);

}  // namespace tv::test

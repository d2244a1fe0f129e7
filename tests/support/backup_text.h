// The backup file's text as the repair writes it: the header, and the rows of
// one interface, so the tests that read the file back spell it alike.
#pragma once

#include <string>

namespace tv::test {

// The header line and the empty line after it.
inline const std::string kBackupHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

// The key of every interface's section, up to the interface's name.
inline const std::string kInterfaceKeyPrefix =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\";

// One interface's section line and value row; value is the value as the file
// holds it, already escaped.
inline std::string BackupRows(const std::string& name, const std::string& value) {
  return "[" + kInterfaceKeyPrefix + name + "]\r\n\"NameServer\"=\"" + value + "\"\r\n\r\n";
}

// The rows of an interface without a NameServer value: importing them
// deletes the value again.
inline std::string BackupDeletionRows(const std::string& name) {
  return "[" + kInterfaceKeyPrefix + name + "]\r\n\"NameServer\"=-\r\n\r\n";
}

}  // namespace tv::test

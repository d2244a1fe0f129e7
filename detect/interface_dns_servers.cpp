#include "detect/interface_dns_servers.h"

#include "detect/name_server_text.h"
#include "platform/scoped_handle.h"
#include "platform/win32.h"

namespace {

const wchar_t kInterfacesKey[] = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces";
// Key names are at most 255 characters; the terminating NUL fits too.
constexpr DWORD kNameCapacity = MAX_PATH;
// A value that keeps changing between asking its size and reading it.
constexpr int kReadAttempts = 4;

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A setting as read: absent, unreadable, or its type and, for a string type,
// its text (every string of a multi-string, with their NULs).
struct Setting {
  enum State { kUnreadable, kAbsent, kRead };
  State state = kUnreadable;
  LONG error = ERROR_SUCCESS;  // with kUnreadable: why
  DWORD type = REG_NONE;
  std::wstring text;

  // No value, or a string of nothing: the servers DHCP hands out apply.
  bool NamesNoServer() const {
    if (state == kAbsent) return true;
    if (state != kRead || !IsStringType(type)) return false;
    return text.find_first_not_of(L'\0') == std::wstring::npos;
  }
};

// Asks the value's size first, then reads it into a buffer of that size.
Setting ReadSetting(HKEY key, const wchar_t* name) {
  Setting setting;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    LONG status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) setting.state = Setting::kAbsent;
    setting.error = status;
    if (status != ERROR_SUCCESS) return setting;
    setting.type = type;
    if (!IsStringType(type)) {
      setting.state = Setting::kRead;
      return setting;
    }
    // One character more than the size asks for, so that the buffer is
    // never empty and an odd byte still has room.
    std::wstring text(size / sizeof(WCHAR) + 1, L'\0');
    DWORD read = static_cast<DWORD>(text.size() * sizeof(WCHAR));
    status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&text[0]), &read);
    if (status == ERROR_SUCCESS) {
      setting.state = Setting::kRead;
      setting.type = type;
      if (IsStringType(type)) setting.text = text.substr(0, read / sizeof(WCHAR));
      return setting;
    }
    if (status == ERROR_FILE_NOT_FOUND) setting.state = Setting::kAbsent;
    setting.error = status;
    // ERROR_MORE_DATA: the value grew since its size was asked.
    if (status != ERROR_MORE_DATA) return setting;
  }
  return setting;
}

void AddServers(const Setting& setting, std::vector<std::string>* addresses) {
  if (setting.state != Setting::kRead || !IsStringType(setting.type)) return;
  for (const std::string& address : SplitNameServers(setting.text.data(), setting.text.size())) {
    addresses->push_back(address);
  }
}

// One interface's servers in effect. When they cannot be known, the error
// of the value that could not be read; else ERROR_SUCCESS.
LONG ReadInterface(HKEY interfaceKey, std::vector<std::string>* addresses) {
  const Setting nameServer = ReadSetting(interfaceKey, L"NameServer");
  if (nameServer.state == Setting::kUnreadable) return nameServer.error;
  if (!nameServer.NamesNoServer()) {
    AddServers(nameServer, addresses);
    return ERROR_SUCCESS;
  }
  const Setting dhcp = ReadSetting(interfaceKey, L"DhcpNameServer");
  AddServers(dhcp, addresses);
  return dhcp.state == Setting::kUnreadable ? dhcp.error : ERROR_SUCCESS;
}

// Marks the servers as not all read, keeping the first failure's error.
void Unread(LONG error, InterfaceDnsServers* servers) {
  if (servers->everyValueRead) servers->error = error;
  servers->everyValueRead = false;
}

}  // namespace

InterfaceDnsServers ReadInterfaceDnsServers() {
  InterfaceDnsServers servers;
  HKEY interfacesKey = nullptr;
  const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInterfacesKey, 0, KEY_READ, &interfacesKey);
  if (opened != ERROR_SUCCESS) {
    if (opened != ERROR_FILE_NOT_FOUND) Unread(opened, &servers);
    return servers;
  }
  const ScopedKey interfaces(interfacesKey);
  for (DWORD index = 0;; ++index) {
    WCHAR name[kNameCapacity] = {};
    DWORD nameLength = kNameCapacity;
    const LONG status = RegEnumKeyExW(interfaces.get(), index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) {
      Unread(status, &servers);
      break;
    }
    name[kNameCapacity - 1] = L'\0';
    HKEY interfaceKey = nullptr;
    const LONG openedInterface = RegOpenKeyExW(interfaces.get(), name, 0, KEY_READ, &interfaceKey);
    // An interface removed since it was listed has no setting any more.
    if (openedInterface == ERROR_FILE_NOT_FOUND) continue;
    if (openedInterface != ERROR_SUCCESS) {
      Unread(openedInterface, &servers);
      continue;
    }
    const ScopedKey interfaceSettings(interfaceKey);
    const LONG read = ReadInterface(interfaceSettings.get(), &servers.addresses);
    if (read != ERROR_SUCCESS) Unread(read, &servers);
  }
  return servers;
}

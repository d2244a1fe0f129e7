// The addresses in a resolver setting as the registry holds it: an
// interface's "NameServer" or "DhcpNameServer", a string or a multi-string.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Splits the setting's text into its addresses, in order. Addresses are
// separated by commas, by white space, or by both: white space is as much an
// end as a comma, since inet_addr would read only the address before it and
// never see the next one. A NUL ends one string of a multi-string, or hides
// text after it, which counts as well. The text is length characters long;
// it need not end in a NUL.
std::vector<std::string> SplitNameServers(const char* text, size_t length);

// The same of 16-bit text, as the registry's W functions read it. A
// character outside ASCII belongs to the address it is in, as '?': no
// address holds one, and no other character may stand in for it.
std::vector<std::string> SplitNameServers(const wchar_t* text, size_t length);

// The split's rules one character at a time, for a caller that keeps the
// pieces as written: whether the character ends an address, and the
// character an address holds in its place (outside ASCII, '?').
bool SeparatesNameServers(wchar_t c);
char NarrowNameServerText(wchar_t c);

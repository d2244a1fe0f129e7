// Expands a list of Win32 operations into everything the build without
// Windows needs of each, so that an operation's signature is written once, in
// the .inc of the DLL that exports it:
//   TV_SYSCALL(result, Name, (parameters), (arguments))   called by name
//   TV_EXPORT(result, Name, (parameters), (arguments))    reached only through
//                                                         GetProcAddress
// Both system-call tables come from here: the main one (syscalls.h) and the
// window one (user_calls.h), which is apart only because its stand-ins need Qt.
//
// No include guard: included once per expansion. Before including it, define
// TV_CALL_LIST as the list's file name, and for what is wanted:
// - nothing more: the operations called by name, declared at global scope as
//   the program sees them (platform/win32.h);
// - TV_CALL_TABLE, TV_CALL_TABLE_LIVE and TV_CALL_TABLE_DEFAULTS, naming the
//   table's type, its live table and the product's own: the table's type and
//   both tables, tv::standin::Name (the product's implementation, one per
//   operation) and tv::exports::Name (the functions GetProcAddress hands
//   out, in a namespace of their own so that they never meet the C library's
//   functions of the same name). This is the table's header;
// - TV_CALL_TABLE_DEFINITIONS as well: also both tables' definitions and the
//   forwarders ::Name and tv::exports::Name, each calling its slot of the
//   live table. The table's one .cpp defines it before it includes the
//   table's header, as its first include. Both tables hold
//   tv::standin::Name, unless TV_CALL_TABLE_DEFAULTS_FROM names another
//   namespace of tv whose Name functions the .cpp defines (the program's
//   window table: loaders of the module that holds the stand-ins).
// Every macro named here is undefined at the end.

#ifndef TV_CALL_TABLE

#define TV_SYSCALL(ret, name, params, args) ret WINAPI name params;
#define TV_EXPORT(ret, name, params, args)
#include TV_CALL_LIST
#undef TV_SYSCALL
#undef TV_EXPORT

#else

namespace tv {

struct TV_CALL_TABLE {
#define TV_SYSCALL(ret, name, params, args) ret(*name) params;
#define TV_EXPORT TV_SYSCALL
#include TV_CALL_LIST
#undef TV_SYSCALL
#undef TV_EXPORT
};

// The live table, consulted on every call.
extern TV_CALL_TABLE TV_CALL_TABLE_LIVE;
// The product's own implementations, for a test double that wants to count
// calls and then do what the system would.
extern const TV_CALL_TABLE TV_CALL_TABLE_DEFAULTS;

namespace standin {
#define TV_SYSCALL(ret, name, params, args) ret name params;
#define TV_EXPORT TV_SYSCALL
#include TV_CALL_LIST
#undef TV_SYSCALL
#undef TV_EXPORT
}  // namespace standin

namespace exports {
#define TV_SYSCALL(ret, name, params, args)
#define TV_EXPORT(ret, name, params, args) ret WINAPI name params;
#include TV_CALL_LIST
#undef TV_SYSCALL
#undef TV_EXPORT
}  // namespace exports

#ifdef TV_CALL_TABLE_DEFINITIONS

#ifndef TV_CALL_TABLE_DEFAULTS_FROM
#define TV_CALL_TABLE_DEFAULTS_FROM standin
#else
namespace TV_CALL_TABLE_DEFAULTS_FROM {
#define TV_SYSCALL(ret, name, params, args) ret name params;
#define TV_EXPORT TV_SYSCALL
#include TV_CALL_LIST
#undef TV_SYSCALL
#undef TV_EXPORT
}  // namespace TV_CALL_TABLE_DEFAULTS_FROM
#endif

#define TV_SYSCALL(ret, name, params, args) &TV_CALL_TABLE_DEFAULTS_FROM::name,
#define TV_EXPORT TV_SYSCALL
const TV_CALL_TABLE TV_CALL_TABLE_DEFAULTS = {
#include TV_CALL_LIST
};
TV_CALL_TABLE TV_CALL_TABLE_LIVE = {
#include TV_CALL_LIST
};
#undef TV_SYSCALL
#undef TV_EXPORT

namespace exports {
#define TV_SYSCALL(ret, name, params, args)
#define TV_EXPORT(ret, name, params, args) \
  ret WINAPI name params { return ::tv::TV_CALL_TABLE_LIVE.name args; }
#include TV_CALL_LIST
#undef TV_SYSCALL
#undef TV_EXPORT
}  // namespace exports

#endif  // TV_CALL_TABLE_DEFINITIONS

}  // namespace tv

#ifdef TV_CALL_TABLE_DEFINITIONS
#define TV_SYSCALL(ret, name, params, args) \
  ret WINAPI name params { return ::tv::TV_CALL_TABLE_LIVE.name args; }
#define TV_EXPORT(ret, name, params, args)
#include TV_CALL_LIST
#undef TV_SYSCALL
#undef TV_EXPORT
#endif  // TV_CALL_TABLE_DEFINITIONS

#undef TV_CALL_TABLE
#undef TV_CALL_TABLE_LIVE
#undef TV_CALL_TABLE_DEFAULTS
#undef TV_CALL_TABLE_DEFAULTS_FROM
#undef TV_CALL_TABLE_DEFINITIONS

#endif  // TV_CALL_TABLE

#undef TV_CALL_LIST

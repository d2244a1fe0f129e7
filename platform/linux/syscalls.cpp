// The main table and the forwarders of its operations (call_table.h).
#define TV_CALL_TABLE_DEFINITIONS
#include "platform/linux/syscalls.h"

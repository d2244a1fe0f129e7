// The system's network parameters, as IP Helper reports them.
#pragma once

#include "platform/win32.h"

// What a caller does with the record while its block lives.
typedef void (*NetworkParamsUse)(const FIXED_INFO& info, void* context);

// Loads IP Helper from the system directory, fetches the FIXED_INFO record
// into a block of the size it asks for, hands it to use, then frees the block
// and releases the library. Returns 1 when the record was read and used, 0
// when it could not be read (use is then not called); *error, when given,
// then says why: the Win32 error of the load, of the function's look-up, of
// the allocation or of GetNetworkParams itself (ERROR_INVALID_DATA for a
// success that left no record to read).
int WithNetworkParams(NetworkParamsUse use, void* context, DWORD* error = nullptr);

// WithNetworkParams with the caller's own function object, whose type the
// compiler checks: use(info) while the record lives.
template <typename Use>
int WithNetworkParams(const Use& use, DWORD* error = nullptr) {
  return WithNetworkParams([](const FIXED_INFO& info, void* context) { (*static_cast<const Use*>(context))(info); },
                           const_cast<Use*>(&use), error);
}

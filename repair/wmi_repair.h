// The repair of every network adapter whose DNS server list names a rogue
// resolver, through WMI's Win32_NetworkAdapterConfiguration.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

// Fills an empty variant with the replacement resolvers as a zero-based array
// of two strings. E_INVALIDARG for a null or non-empty variant, E_OUTOFMEMORY
// when a string or the array cannot be made, SafeArrayPutElement's code when
// an element cannot be stored. On failure the variant is as it was and
// nothing stays allocated.
HRESULT BuildReplacementDnsArray(VARIANT* pVariant);

// One pass over every adapter, then, when it changed any, a second that
// reads every adapter's list again. An adapter with a rogue resolver is
// changed only when its interface (its "SettingID") is among the recorded
// ones, those whose setting this run's backup holds a row for.
//
// Returns 1 when the pass went through all adapters, every adapter with a
// rogue resolver took the replacement list (the method succeeded and
// reported 0 or 1, "done" or "done, reboot needed"), and no adapter names a
// rogue resolver when read again; 0 when COM or WMI could not be set up, an
// adapter could not be read or prepared, a rogue adapter was left unchanged
// (one without a recorded interface among them), or a rogue resolver is
// still there afterwards. The pass still visits every adapter after a method
// failure.
//
// pChangedAdapters, when given, receives the number of adapters changed,
// whatever the result; pRebootRequired receives 1 when any adapter answered
// "done, reboot needed" (1), else 0.
int RepairThroughWmi(const std::vector<std::wstring>& recordedInterfaces, int* pChangedAdapters = nullptr,
                     int* pRebootRequired = nullptr);

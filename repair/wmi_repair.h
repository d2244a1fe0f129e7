// The repair of every network adapter whose DNS server list names a rogue
// resolver, through WMI's Win32_NetworkAdapterConfiguration.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"
#include "repair/name_server_backup.h"

// Fills an empty variant with the servers, given joined by commas, as a
// zero-based array of strings, in order. E_INVALIDARG for a null or
// non-empty variant, E_OUTOFMEMORY when a string or the array cannot be
// made, SafeArrayPutElement's code when an element cannot be stored. On
// failure the variant is as it was and nothing stays allocated.
HRESULT BuildDnsServerArray(VARIANT* pVariant, const std::wstring& servers);

// BuildDnsServerArray with the two replacement resolvers.
HRESULT BuildReplacementDnsArray(VARIANT* pVariant);

// One pass over every adapter, then, when it changed any, a second that
// reads every adapter's list again. An adapter whose list names a rogue
// resolver, or whose interface's setting in the registry does, is changed
// only when its interface (its "SettingID") is among the recorded ones,
// those whose setting this run's backup holds a row for, and only to the
// replacement recorded for it: its servers as an array of strings, or, to
// go back to DHCP, a null list. The pass sets each recorded interface's
// route: kShown when an adapter shows it, kWmi when WMI took its
// replacement, kRegistry when the setting is rogue and WMI cannot change it
// (the adapter is not IP-enabled: 84, e.g. disconnected; or no adapter
// shows it), for FixNameServersInRegistry.
//
// Returns 1 when the pass went through all adapters, every rogue adapter
// took its replacement (the method succeeded and reported 0 or 1, "done" or
// "done, reboot needed") or was routed to the registry, and every adapter
// it changed reads back with exactly the servers its replacement puts in
// effect and no other adapter names a rogue resolver; 0 when COM or WMI
// could not be set up, an adapter could not be read or prepared, a rogue
// adapter was left unchanged (one without a recorded interface, or one its
// replacement would leave without a resolver, among them), or a list reads
// back otherwise. The pass still visits every adapter after a method
// failure; one that fails routes nothing to the registry.
//
// pChangedAdapters, when given, receives the number of adapters changed,
// whatever the result; pRebootRequired receives 1 when any adapter answered
// "done, reboot needed" (1), else 0; pFailure receives the HRESULT of the
// first COM or WMI call that failed, else S_OK (a method's own non-zero
// result is no HRESULT, and is not one).
int RepairThroughWmi(std::vector<RecordedInterface>& recorded, int* pChangedAdapters = nullptr,
                     int* pRebootRequired = nullptr, HRESULT* pFailure = nullptr);

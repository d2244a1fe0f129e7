// The framework's bindings of handles to wrapper objects: a handful at a
// time (the dialogs and their controls, a font, a menu), so a flat array
// searched from the front does, without a tree's code in the executable.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <typename Handle, typename Value>
class HandleMap {
 public:
  // Null when the handle is bound to nothing.
  Value* Find(Handle handle) {
    for (auto& entry : entries_) {
      if (entry.first == handle) return &entry.second;
    }
    return nullptr;
  }

  // The handle's value, made empty when it has none; valid until the next
  // binding or release.
  Value& operator[](Handle handle) {
    if (Value* found = Find(handle)) return *found;
    entries_.emplace_back(handle, Value());
    return entries_.back().second;
  }

  void Erase(Handle handle) {
    EraseIf([handle](Handle bound, Value&) { return bound == handle; });
  }

  // Releases every binding for which release(handle, value) is true; it is
  // asked once for each, in the order they were made.
  template <typename Release>
  void EraseIf(Release release) {
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (release(entries_[i].first, entries_[i].second)) continue;
      if (kept != i) entries_[kept] = std::move(entries_[i]);
      ++kept;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
  }

 private:
  std::vector<std::pair<Handle, Value>> entries_;
};

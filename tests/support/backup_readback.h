// Reads a backup file back as an importer would and checks that importing it
// gives back exactly the values recorded: the same types, the same bytes.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fakes/fake_registry.h"
#include "support/registry_import.h"

namespace tv::test {

// Reads the backup through the strict reader and imports its rows over the
// registry as it is now; what comes out must be the registry as it was
// before. rows, when given, receives the number of values the file holds.
inline ::testing::AssertionResult RestoresExactly(const std::string& backup, std::vector<FakeInterface> now,
                                                  const std::vector<FakeInterface>& before, size_t* rows = nullptr) {
  std::vector<ImportedValue> values;
  std::string error;
  if (!ReadRegistryImport(backup, &values, &error)) {
    return ::testing::AssertionFailure() << "not registry-import text an importer reads alike: " << error;
  }
  if (!ImportRows(values, &now, &error)) return ::testing::AssertionFailure() << error;
  if (NameServers(now) != NameServers(before)) {
    return ::testing::AssertionFailure() << "an import gives back " << ::testing::PrintToString(NameServers(now))
                                         << " instead of " << ::testing::PrintToString(NameServers(before));
  }
  if (rows != nullptr) *rows = values.size();
  return ::testing::AssertionSuccess();
}

}  // namespace tv::test

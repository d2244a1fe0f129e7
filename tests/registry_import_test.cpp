// The strict reader of registry-import text through which every backup is
// read back: what it accepts, and that it refuses whatever importers might
// read differently.
#include "support/registry_import.h"
#include "support/row_name.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/backup_text.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

const std::string kKey = "[HKEY_LOCAL_MACHINE\\SYSTEM\\x]\r\n";

TEST(ReadRegistryImport, ReadsKeysStringsAndDeletions) {
  std::vector<ImportedValue> values;
  std::string error;

  ASSERT_TRUE(ReadRegistryImport(kBackupHeader + kKey + "\"NameServer\"=\"a\\\\b \\\"c\\\"\"\r\n\r\n" +
                                     "[HKEY_LOCAL_MACHINE\\SYSTEM\\y]\r\n\"NameServer\"=-\r\n\"A\"=\"\"\r\n",
                                 &values, &error))
      << error;

  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].key, "HKEY_LOCAL_MACHINE\\SYSTEM\\x");
  EXPECT_EQ(values[0].name, "NameServer");
  EXPECT_FALSE(values[0].deletion);
  EXPECT_EQ(values[0].text, "a\\b \"c\"");
  EXPECT_EQ(values[1].key, "HKEY_LOCAL_MACHINE\\SYSTEM\\y");
  EXPECT_TRUE(values[1].deletion);
  EXPECT_EQ(values[2].name, "A");
  EXPECT_EQ(values[2].text, "");
}

struct RefusedCase {
  const char* name;
  std::string text;
};

class RefusedTextTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTextTest, IsNotAccepted) {
  std::vector<ImportedValue> values;
  std::string error;
  EXPECT_FALSE(ReadRegistryImport(GetParam().text, &values, &error));
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedTextTest,
    ::testing::Values(
        RefusedCase{"Empty", ""}, RefusedCase{"ByteOrderMark", "\xEF\xBB\xBF" + kBackupHeader},
        RefusedCase{"OtherHeader", "REGEDIT4\r\n\r\n"},
        RefusedCase{"LineEndWithoutCr", "Windows Registry Editor Version 5.00\n\n"},
        RefusedCase{"LastLineWithoutEnd", kBackupHeader + kKey + "\"NameServer\"=\"a\""},
        RefusedCase{"StrayLfInAValue", kBackupHeader + kKey + "\"NameServer\"=\"a\nb\"\r\n"},
        RefusedCase{"StrayCrInAValue", kBackupHeader + kKey + "\"NameServer\"=\"a\rb\"\r\n"},
        RefusedCase{"TabInAValue", kBackupHeader + kKey + "\"NameServer\"=\"a\tb\"\r\n"},
        RefusedCase{"ControlCharacterInAKey", kBackupHeader + "[HKEY_LOCAL_MACHINE\\a\x01]\r\n"},
        RefusedCase{"EscapeOtherThanBackslashOrQuote", kBackupHeader + kKey + "\"NameServer\"=\"a\\nb\"\r\n"},
        RefusedCase{"LoneBackslashAtTheEnd", kBackupHeader + kKey + "\"NameServer\"=\"a\\\"\r\n"},
        RefusedCase{"UnescapedQuote", kBackupHeader + kKey + "\"NameServer\"=\"a\"b\"\r\n"},
        RefusedCase{"TextAfterTheValue", kBackupHeader + kKey + "\"NameServer\"=\"a\" \r\n"},
        RefusedCase{"TypedValue", kBackupHeader + kKey + "\"NameServer\"=hex(7):61,00,00,00\r\n"},
        RefusedCase{"DwordValue", kBackupHeader + kKey + "\"NameServer\"=dword:00000001\r\n"},
        RefusedCase{"ValueBeforeAnyKey", kBackupHeader + "\"NameServer\"=\"a\"\r\n"},
        RefusedCase{"KeyOutsideTheMachineRoot", kBackupHeader + "[HKEY_CURRENT_USER\\x]\r\n"},
        RefusedCase{"KeyDeletion", kBackupHeader + "[-HKEY_LOCAL_MACHINE\\x]\r\n"},
        RefusedCase{"UnclosedKey", kBackupHeader + "[HKEY_LOCAL_MACHINE\\x\r\n"},
        RefusedCase{"Comment", kBackupHeader + kKey + ";\"NameServer\"=\"a\"\r\n"},
        RefusedCase{"ValueNamedTwice", kBackupHeader + kKey + "\"NameServer\"=\"a\"\r\n\"NameServer\"=-\r\n"}),
    RowName());

// Every backup file kept in the tree reads as import text an importer takes alike.
struct GoldenBackup {
  const char* name;
  std::string path;
};

class GoldenBackupTest : public ::testing::TestWithParam<GoldenBackup> {};

TEST_P(GoldenBackupTest, IsAccepted) {
  std::vector<ImportedValue> values;
  std::string error;
  EXPECT_TRUE(ReadRegistryImport(ReadWholeFile(GetParam().path), &values, &error)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, GoldenBackupTest,
    ::testing::Values(GoldenBackup{"NoSubkeys", std::string(TOLVANE_TEST_DATA_DIR) + "/backup_no_subkeys.bak"},
                      GoldenBackup{"MixedValues", std::string(TOLVANE_TEST_DATA_DIR) + "/backup_mixed_values.bak"},
                      GoldenBackup{"AffectedWine", std::string(TOLVANE_E2E_EXPECTED_DIR) + "/affected_win2k.bak"},
                      GoldenBackup{"OddValuesWine", std::string(TOLVANE_E2E_EXPECTED_DIR) + "/odd_values_win2k.bak"}),
    RowName());

}  // namespace
}  // namespace tv::test

// The line for people that a scripted run prints on a console.
#include "app/summary_line.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace tv {
namespace {

using tv::test::PrintTo;

struct SummaryRow {
  const char* name;
  Verdict verdict;
  std::vector<std::string> resolvers;
  std::vector<std::string> rogue;
  ScriptOutcome outcome;
  const char* backup;
  const char* line;
  bool backupKept = false;
  DnsChoice dns = DnsChoice();  // what replaced the rogue resolvers
};

const SummaryRow kRows[] = {
    {.name = "Clean",
     .verdict = Verdict::kClean,
     .resolvers = {"8.8.8.8", "8.8.4.4"},
     .rogue = {},
     .outcome = {Outcome::kNone, 0},
     .backup = "",
     .line = "clean: no rogue resolver among 8.8.8.8, 8.8.4.4"},
    {.name = "NoResolver",
     .verdict = Verdict::kClean,
     .resolvers = {},
     .rogue = {},
     .outcome = {Outcome::kNone, 0},
     .backup = "",
     .line = "clean: no DNS resolver is configured"},
    {.name = "AffectedOne",
     .verdict = Verdict::kAffected,
     .resolvers = {"8.8.8.8", "85.255.112.36"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kNone, 1},
     .backup = "",
     .line = "affected: 85.255.112.36 is a rogue resolver"},
    {.name = "AffectedTwo",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36", "64.28.176.1"},
     .rogue = {"85.255.112.36", "64.28.176.1"},
     .outcome = {Outcome::kNone, 1},
     .backup = "",
     .line = "affected: 85.255.112.36, 64.28.176.1 are rogue resolvers"},
    {.name = "Unreadable",
     .verdict = Verdict::kUnreadable,
     .resolvers = {},
     .rogue = {},
     .outcome = {Outcome::kNone, 2},
     .backup = "",
     .line = "unreadable: the configured DNS resolvers could not be read"},
    {.name = "Repaired",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kRepaired, 0},
     .backup = "C:\\tools\\dnsbckup.bak",
     .line = "repaired: 85.255.112.36 replaced by the public resolvers; the old settings are in "
             "C:\\tools\\dnsbckup.bak"},
    {.name = "RepairedNeedsRestart",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kReboot, 3010},
     .backup = "C:\\tools\\dnsbckup.bak",
     .line = "repaired, restart needed: 85.255.112.36 replaced by the public resolvers; the old settings are in "
             "C:\\tools\\dnsbckup.bak"},
    {.name = "RepairedWithoutBackup",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kRepaired, 0},
     .backup = "",
     .line = "repaired: 85.255.112.36 replaced by the public resolvers"},
    {.name = "Failed",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kFailed, 1},
     .backup = "",
     .line = "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver"},
    {.name = "FailedAfterAChange",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kFailed, 1},
     .backup = "C:\\tools\\dnsbckup.bak",
     .line = "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver; the old settings are in "
             "C:\\tools\\dnsbckup.bak"},
    {.name = "FailedTwo",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36", "64.28.176.1"},
     .rogue = {"85.255.112.36", "64.28.176.1"},
     .outcome = {Outcome::kFailed, 1},
     .backup = "",
     .line = "failed: the repair did not succeed; 85.255.112.36, 64.28.176.1 are still rogue resolvers"},
    // A run that changed nothing, whose name another run's record took over.
    {.name = "FailedWithTheBackupKept",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kFailed, 1},
     .backup = "",
     .line = "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver; its backup was kept, as "
             "another run had taken over its name",
     .backupKept = true},
    {.name = "Busy",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36", "8.8.8.8"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kBusy, 1618},
     .backup = "",
     .line = "busy: another repair is running on this PC; 85.255.112.36 is still a rogue resolver"},
    {.name = "OneLineWhateverTheNames",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kRepaired, 0},
     .backup = "/srv/new\nline/dnsbckup.bak",
     .line = "repaired: 85.255.112.36 replaced by the public resolvers; the old settings are in "
             "/srv/new?line/dnsbckup.bak"},
    // What replaced them, as the choice made it.
    {.name = "RepairedWithTheServersNamed",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kRepaired, 0},
     .backup = "C:\\b\\dnsbckup.bak",
     .line = "repaired: 85.255.112.36 replaced; the old settings are in C:\\b\\dnsbckup.bak",
     .dns = {DnsChoiceKind::kList, L"9.9.9.9"}},
    {.name = "RepairedKeepingTheOthers",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36", "10.0.0.1"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kRepaired, 0},
     .backup = "",
     .line = "repaired: 85.255.112.36 removed",
     .dns = {DnsChoiceKind::kKeep, L""}},
    {.name = "RepairedBackToDhcp",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kReboot, 3010},
     .backup = "",
     .line = "repaired, restart needed: 85.255.112.36 replaced by DHCP's resolvers",
     .dns = {DnsChoiceKind::kDhcp, L""}},
    {.name = "FailedBackToDhcp",
     .verdict = Verdict::kAffected,
     .resolvers = {"85.255.112.36"},
     .rogue = {"85.255.112.36"},
     .outcome = {Outcome::kFailed, 1},
     .backup = "",
     .line = "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver",
     .dns = {DnsChoiceKind::kDhcp, L""}},
};

class SummaryRows : public ::testing::TestWithParam<SummaryRow> {};

TEST_P(SummaryRows, SayTheStateFirst) {
  RunRecord record;
  record.verdict = GetParam().verdict;
  record.resolvers = GetParam().resolvers;
  record.rogue = GetParam().rogue;
  record.outcome = GetParam().outcome;
  record.backup = GetParam().backup;
  record.backupKept = GetParam().backupKept;
  EXPECT_EQ(FormatSummaryLine(record, GetParam().dns), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Runs, SummaryRows, ::testing::ValuesIn(kRows), tv::test::RowName());

}  // namespace
}  // namespace tv

// The line for people that a scripted run prints on a console.
#include "app/summary_line.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace tv {
namespace {

struct SummaryRow {
  const char* name;
  Verdict verdict;
  std::vector<std::string> resolvers;
  std::vector<std::string> rogue;
  ScriptOutcome outcome;
  const char* backup;
  const char* line;
};

std::ostream& operator<<(std::ostream& out, const SummaryRow& row) { return out << row.name; }

const SummaryRow kRows[] = {
    {"Clean", Verdict::kClean, {"8.8.8.8", "8.8.4.4"}, {}, {"none", 0}, "",
     "clean: no rogue resolver among 8.8.8.8, 8.8.4.4"},
    {"NoResolver", Verdict::kClean, {}, {}, {"none", 0}, "", "clean: no DNS resolver is configured"},
    {"AffectedOne", Verdict::kAffected, {"8.8.8.8", "85.255.112.36"}, {"85.255.112.36"}, {"none", 1}, "",
     "affected: 85.255.112.36 is a rogue resolver"},
    {"AffectedTwo", Verdict::kAffected, {"85.255.112.36", "64.28.176.1"}, {"85.255.112.36", "64.28.176.1"},
     {"none", 1}, "", "affected: 85.255.112.36, 64.28.176.1 are rogue resolvers"},
    {"Unreadable", Verdict::kUnreadable, {}, {}, {"none", 2}, "",
     "unreadable: the configured DNS resolvers could not be read"},
    {"Repaired", Verdict::kAffected, {"85.255.112.36"}, {"85.255.112.36"}, {"repaired", 0}, "C:\\tools\\dnsbckup.bak",
     "repaired: 85.255.112.36 replaced by the public resolvers; the old settings are in C:\\tools\\dnsbckup.bak"},
    {"RepairedNeedsRestart", Verdict::kAffected, {"85.255.112.36"}, {"85.255.112.36"}, {"reboot", 3010},
     "C:\\tools\\dnsbckup.bak",
     "repaired, restart needed: 85.255.112.36 replaced by the public resolvers; the old settings are in "
     "C:\\tools\\dnsbckup.bak"},
    {"RepairedWithoutBackup", Verdict::kAffected, {"85.255.112.36"}, {"85.255.112.36"}, {"repaired", 0}, "",
     "repaired: 85.255.112.36 replaced by the public resolvers"},
    {"Failed", Verdict::kAffected, {"85.255.112.36"}, {"85.255.112.36"}, {"failed", 1}, "",
     "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver"},
    {"FailedAfterAChange", Verdict::kAffected, {"85.255.112.36"}, {"85.255.112.36"}, {"failed", 1},
     "C:\\tools\\dnsbckup.bak",
     "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver; the old settings are in "
     "C:\\tools\\dnsbckup.bak"},
    {"FailedTwo", Verdict::kAffected, {"85.255.112.36", "64.28.176.1"}, {"85.255.112.36", "64.28.176.1"},
     {"failed", 1}, "", "failed: the repair did not succeed; 85.255.112.36, 64.28.176.1 are still rogue resolvers"},
    {"OneLineWhateverTheNames", Verdict::kAffected, {"85.255.112.36"}, {"85.255.112.36"}, {"repaired", 0},
     "/srv/new\nline/dnsbckup.bak",
     "repaired: 85.255.112.36 replaced by the public resolvers; the old settings are in "
     "/srv/new?line/dnsbckup.bak"},
};

class SummaryRows : public ::testing::TestWithParam<SummaryRow> {};

TEST_P(SummaryRows, SayTheStateFirst) {
  RunRecord record;
  record.verdict = GetParam().verdict;
  record.resolvers = GetParam().resolvers;
  record.rogue = GetParam().rogue;
  record.outcome = GetParam().outcome;
  record.backup = GetParam().backup;
  EXPECT_EQ(FormatSummaryLine(record), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Runs, SummaryRows, ::testing::ValuesIn(kRows),
                         tv::test::RowName());

}  // namespace
}  // namespace tv

// The outcome word and the exit code of a scripted run, over every verdict,
// repair result and need of a restart.
#include "app/script_outcome.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace tv {
namespace {

struct OutcomeRow {
  Verdict verdict;
  RepairResult repair;
  bool reboot;
  const char* outcome;
  int exitCode;
};

std::ostream& operator<<(std::ostream& out, const OutcomeRow& row) {
  return out << VerdictName(row.verdict) << "/" << static_cast<int>(row.repair) << "/" << row.reboot;
}

constexpr Verdict kClean = Verdict::kClean;
constexpr Verdict kAffected = Verdict::kAffected;
constexpr Verdict kUnreadable = Verdict::kUnreadable;
constexpr RepairResult kNotRun = RepairResult::kNotRun;
constexpr RepairResult kSucceeded = RepairResult::kSucceeded;
constexpr RepairResult kFailed = RepairResult::kFailed;

// A repair runs only when affected; the other verdicts with a repair result
// are here so that the table covers every input, and they too say the state
// after the repair.
const OutcomeRow kRows[] = {
    {kClean, kNotRun, false, "none", 0},
    {kClean, kNotRun, true, "none", 0},
    {kAffected, kNotRun, false, "none", 1},
    {kAffected, kNotRun, true, "none", 1},
    {kUnreadable, kNotRun, false, "none", 2},
    {kUnreadable, kNotRun, true, "none", 2},
    {kAffected, kSucceeded, false, "repaired", 0},
    {kAffected, kSucceeded, true, "reboot", 3010},
    {kAffected, kFailed, false, "failed", 1},
    {kAffected, kFailed, true, "failed", 1},
    {kClean, kSucceeded, false, "repaired", 0},
    {kClean, kSucceeded, true, "reboot", 3010},
    {kClean, kFailed, false, "failed", 1},
    {kClean, kFailed, true, "failed", 1},
    {kUnreadable, kSucceeded, false, "repaired", 0},
    {kUnreadable, kSucceeded, true, "reboot", 3010},
    {kUnreadable, kFailed, false, "failed", 1},
    {kUnreadable, kFailed, true, "failed", 1},
};

class OutcomeRows : public ::testing::TestWithParam<OutcomeRow> {};

TEST_P(OutcomeRows, GiveTheOutcomeAndTheStateAfterwards) {
  const ScriptOutcome outcome = DecideOutcome(GetParam().verdict, GetParam().repair, GetParam().reboot);
  EXPECT_STREQ(outcome.outcome, GetParam().outcome);
  EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Inputs, OutcomeRows, ::testing::ValuesIn(kRows));

TEST(VerdictName, IsTheLogLinesWord) {
  EXPECT_STREQ(VerdictName(kClean), "clean");
  EXPECT_STREQ(VerdictName(kAffected), "affected");
  EXPECT_STREQ(VerdictName(kUnreadable), "unreadable");
}

}  // namespace
}  // namespace tv

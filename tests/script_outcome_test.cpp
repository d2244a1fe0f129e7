// The outcome word and the exit code of a scripted run, over every verdict,
// repair result and need of a restart.
#include "app/script_outcome.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace tv {
namespace {

using tv::test::PrintTo;

struct OutcomeRow {
  const char* name;
  Verdict verdict;
  RepairResult repair;
  bool reboot;
  const char* outcome;
  int exitCode;
};

using enum Verdict;
using enum RepairResult;

// A repair runs only when affected; the other verdicts with a repair result
// are here so that the table covers every input, and they too say the state
// after the repair.
const OutcomeRow kRows[] = {
    {"Clean_NotRun", kClean, kNotRun, false, "none", 0},
    {"Clean_NotRun_Reboot", kClean, kNotRun, true, "none", 0},
    {"Affected_NotRun", kAffected, kNotRun, false, "none", 1},
    {"Affected_NotRun_Reboot", kAffected, kNotRun, true, "none", 1},
    {"Unreadable_NotRun", kUnreadable, kNotRun, false, "none", 2},
    {"Unreadable_NotRun_Reboot", kUnreadable, kNotRun, true, "none", 2},
    {"Affected_Succeeded", kAffected, kSucceeded, false, "repaired", 0},
    {"Affected_Succeeded_Reboot", kAffected, kSucceeded, true, "reboot", 3010},
    {"Affected_Failed", kAffected, kFailed, false, "failed", 1},
    {"Affected_Failed_Reboot", kAffected, kFailed, true, "failed", 1},
    {"Clean_Succeeded", kClean, kSucceeded, false, "repaired", 0},
    {"Clean_Succeeded_Reboot", kClean, kSucceeded, true, "reboot", 3010},
    {"Clean_Failed", kClean, kFailed, false, "failed", 1},
    {"Clean_Failed_Reboot", kClean, kFailed, true, "failed", 1},
    {"Unreadable_Succeeded", kUnreadable, kSucceeded, false, "repaired", 0},
    {"Unreadable_Succeeded_Reboot", kUnreadable, kSucceeded, true, "reboot", 3010},
    {"Unreadable_Failed", kUnreadable, kFailed, false, "failed", 1},
    {"Unreadable_Failed_Reboot", kUnreadable, kFailed, true, "failed", 1},
    // Another repair ran: nothing done, and distribution systems try again.
    {"Affected_Busy", kAffected, kBusy, false, "busy", 1618},
    {"Affected_Busy_Reboot", kAffected, kBusy, true, "busy", 1618},
    {"Clean_Busy", kClean, kBusy, false, "busy", 1618},
    {"Unreadable_Busy", kUnreadable, kBusy, false, "busy", 1618},
};

class OutcomeRows : public ::testing::TestWithParam<OutcomeRow> {};

TEST_P(OutcomeRows, GiveTheOutcomeAndTheStateAfterwards) {
  const ScriptOutcome outcome = DecideOutcome(GetParam().verdict, GetParam().repair, GetParam().reboot);
  EXPECT_STREQ(OutcomeName(outcome.outcome), GetParam().outcome);
  EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Inputs, OutcomeRows, ::testing::ValuesIn(kRows), tv::test::RowName());

TEST(VerdictName, IsTheLogLinesWord) {
  EXPECT_STREQ(VerdictName(kClean), "clean");
  EXPECT_STREQ(VerdictName(kAffected), "affected");
  EXPECT_STREQ(VerdictName(kUnreadable), "unreadable");
}

}  // namespace
}  // namespace tv

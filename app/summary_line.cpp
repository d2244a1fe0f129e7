#include "app/summary_line.h"

namespace tv {
namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// "a is a rogue resolver" or "a, b are rogue resolvers", with "still " when
// they stayed.
std::string Rogue(const std::vector<std::string>& rogue, const char* still) {
  const bool one = rogue.size() == 1;
  return Joined(rogue) + (one ? " is " : " are ") + still + (one ? "a rogue resolver" : "rogue resolvers");
}

// Where the settings from before the repair are kept, when a backup was.
std::string Backup(const RunRecord& record) {
  if (record.backupKept) return "; its backup was kept, as another run had taken over its name";
  return record.backup.empty() ? std::string() : "; the old settings are in " + record.backup;
}

// The rogue resolvers, and what took their place.
std::string Repaired(const RunRecord& record, const DnsChoice& dns) {
  const char* by = " replaced by the public resolvers";
  if (dns.kind == DnsChoiceKind::kList) by = " replaced";
  if (dns.kind == DnsChoiceKind::kKeep) by = " removed";
  if (dns.kind == DnsChoiceKind::kDhcp) by = " replaced by DHCP's resolvers";
  return Joined(record.rogue) + by + Backup(record);
}

std::string SummaryOf(const RunRecord& record, const DnsChoice& dns) {
  switch (record.outcome.outcome) {
    case Outcome::kRepaired: return "repaired: " + Repaired(record, dns);
    case Outcome::kReboot: return "repaired, restart needed: " + Repaired(record, dns);
    // A repair that changed something before it failed keeps its backup:
    // the one record of what was there.
    case Outcome::kFailed:
      return "failed: the repair did not succeed; " + Rogue(record.rogue, "still ") + Backup(record);
    case Outcome::kBusy: return "busy: another repair is running on this PC; " + Rogue(record.rogue, "still ");
    case Outcome::kNone: break;
  }
  switch (record.verdict) {
    case Verdict::kAffected: return "affected: " + Rogue(record.rogue, "");
    case Verdict::kClean:
      if (record.resolvers.empty()) return "clean: no DNS resolver is configured";
      return "clean: no rogue resolver among " + Joined(record.resolvers);
    case Verdict::kUnreadable: break;
  }
  return "unreadable: the configured DNS resolvers could not be read";
}

}  // namespace

std::string FormatSummaryLine(const RunRecord& record, const DnsChoice& dns) {
  return OneLineText(SummaryOf(record, dns));
}

}  // namespace tv

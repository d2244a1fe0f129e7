// The line for people that a scripted run prints where it has a console.
#pragma once

#include <string>

#include "app/run_record.h"
#include "repair/dns_choice.h"

namespace tv {

// "<state>: <detail>", without a line end; the state is the first word(s) a
// script can test: "clean", "affected", "unreadable", "repaired",
// "repaired, restart needed", "failed" or "busy". For example
//   affected: 85.255.112.36 is a rogue resolver
// A repair says what took the rogue resolvers' place, as the choice made it.
std::string FormatSummaryLine(const RunRecord& record, const DnsChoice& dns = DnsChoice());

}  // namespace tv

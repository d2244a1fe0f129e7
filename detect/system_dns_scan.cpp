#include "detect/system_dns_scan.h"

#include "detect/resolver_check.h"

int CheckSystemDnsServers(int* pAffected) {
  if (pAffected == nullptr) return 0;
  *pAffected = 0;
  switch (CheckResolvers(CheckExtent::kUntilFirstRogue).verdict) {
    case ResolverVerdict::kAffected: *pAffected = 1; return 1;
    case ResolverVerdict::kClean: return 1;
    case ResolverVerdict::kUndecided:
    case ResolverVerdict::kUnreadable: break;
  }
  return 0;
}

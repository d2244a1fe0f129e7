// The scan of the resolvers the system is configured with.
#pragma once

// The dialog's verdict (CheckResolvers): the resolvers in use in the system's
// order, then every interface's servers in effect, each tested until the
// first rogue one. Returns 1 with *pAffected at 1 when one is rogue, 1 with
// *pAffected at 0 when every resolver was read and none is; 0 with
// *pAffected at 0 when the resolvers in use could not be read, or when none
// is rogue but an interface's setting could not be read (a verdict of
// neither clean nor affected, which no dialog shows).
int CheckSystemDnsServers(int* pAffected);

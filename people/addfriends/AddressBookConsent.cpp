/*
 * Keeps a one-time address-book consent: grant sets a flag, and take reads and clears it, so each
 * grant allows one use.
 */
#include "people/addfriends/AddressBookConsent.h"

namespace {

bool g_granted = false;

} // namespace

void AddressBookConsent::grant()
{
    g_granted = true;
}

bool AddressBookConsent::take()
{
    const bool granted = g_granted;
    g_granted = false;
    return granted;
}

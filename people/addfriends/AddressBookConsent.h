#pragma once

// The member's yes to reading the address book, given in the hub's question. It holds
// for the one address-book screen opened next: that screen takes it, and a screen
// opened without it asks again before anything is read or sent.
namespace AddressBookConsent {

void grant();
/// Whether a yes was given since it was last taken; takes it.
[[nodiscard]] bool take();

} // namespace AddressBookConsent

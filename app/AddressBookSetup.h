#pragma once

// Where this machine keeps the address book and what carries text messages: the book
// is "contacts.vcf" in the data folder (none there: an empty book), and each text
// message sent is written to "sent-messages.jsonl" there.
//
// Journeys check what went out with the driver command "sent COUNT [RECIPIENT]": the
// log must hold exactly COUNT messages (to RECIPIENT, when named).
namespace AddressBookSetup {

void install();

} // namespace AddressBookSetup

#pragma once

// The usage analytics of this machine: the events the app records (first start of a
// version, sign-ins, sign-ups) go to "analytics.jsonl" in the data folder and nowhere
// else.
//
// Journeys check them with the driver command "recorded EVENT [LABEL]": the log must
// hold that event (with that label, when named).
namespace AnalyticsSetup {

void install();

} // namespace AnalyticsSetup

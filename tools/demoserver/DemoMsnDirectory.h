#pragma once

#include <QString>

class DemoStore;

// The demo's stand-in for the MSN service: one test account ("demo@hotmail.com", the
// password "msnpass1") whose contact list holds some of the demo world's users (by
// their e-mail addresses) and some people who are not on the service.
namespace DemoMsnDirectory {

inline const QString kTestAccount = QStringLiteral("demo@hotmail.com");
inline const QString kTestPassword = QStringLiteral("msnpass1");

/// Puts the test account and its contacts into the store.
void seed(DemoStore& store);

} // namespace DemoMsnDirectory

/*
 * Tests that a device model identifier maps to a display name and a screen dimension string by
 * exact, case-sensitive match, and that the app context's client description uses the same name.
 * Identifiers outside the table keep themselves as the name and still get a dimension, with
 * 480*320 as the fallback, as the lower-case, x86_64 and empty cases show.
 */
#include "core/model/QXDevice.h"

#include "AppStateTestFixture.h"

namespace {

struct DeviceCase
{
    const char* machine;
    const char* name;
    const char* dimension;
};

// The whole table, and identifiers outside it: by exact identifier only, so a later
// model of a known family keeps its identifier.
constexpr DeviceCase kCases[] = {
    { "iPhone1,1", "iPhone 1G", "480*320" },
    { "iPhone1,2", "iPhone 3G", "480*320" },
    { "iPhone2,1", "iPhone 3GS", "480*320" },
    { "iPhone3,1", "iPhone 4 (GSM)", "960*640" },
    { "iPhone3,2", "iPhone 4 (CDMA)", "960*640" },
    { "iPod1,1", "iPod Touch 1G", "480*320" },
    { "iPod2,1", "iPod Touch 2G", "480*320" },
    { "iPod3,1", "iPod Touch 3G", "480*320" },
    { "iPod4,1", "iPod Touch 4G", "960*640" },
    { "iPad1,1", "iPad", "1024*768" },
    { "iPad2,1", "iPad 2 (WiFi)", "1024*768" },
    { "iPad2,2", "iPad 2 (GSM)", "1024*768" },
    { "iPad2,3", "iPad 2 (CDMA)", "1024*768" },
    { "i386", "Simulator", "480*320" },
    { "iPhone1,3", "iPhone1,3", "480*320" },
    { "iPhone3,3", "iPhone3,3", "960*640" },
    { "iPhone4,1", "iPhone4,1", "960*640" },
    { "iPad3,1", "iPad3,1", "1024*768" },
    { "iphone3,1", "iphone3,1", "480*320" },
    { "x86_64", "x86_64", "480*320" },
    { "", "", "480*320" },
};

TEST(QXDeviceTest, ModelNamesAndDimensionsByIdentifier)
{
    for (const DeviceCase& c : kCases) {
        // SCOPED_TRACE puts the identifier into every failure from this loop.
        SCOPED_TRACE(c.machine);
        const QString machine = QString::fromLatin1(c.machine);
        EXPECT_EQ(QXDevice::platform(machine).toStdString(), c.name);
        EXPECT_EQ(QXDevice::dimension(machine).toStdString(), c.dimension);
    }
}

using QXDeviceContextTest = AppStateTestFixture;

// The name the server is told is the table's, for every identifier.
TEST_F(QXDeviceContextTest, TheClientDescriptionNamesTheDeviceFromTheTable)
{
    for (const DeviceCase& c : kCases) {
        SCOPED_TRACE(c.machine);
        const QString machine = QString::fromLatin1(c.machine);
        // The identifier provider is replaced for each case so that clientPlatform() and
        // clientInfo() read this identifier.
        AppContext::context().setModelIdentifierProvider([machine] { return machine; });
        // clientPlatform() and the clientDeviceName entry of clientInfo() must both equal the
        // table name, which is the identifier itself when it is not in the table.
        EXPECT_EQ(AppContext::context().clientPlatform().toStdString(), c.name);
        EXPECT_EQ(AppContext::context()
                      .clientInfo()
                      .value(QStringLiteral("clientDeviceName"))
                      .toString()
                      .toStdString(),
            c.name);
    }
}

} // namespace

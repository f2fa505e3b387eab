/*
 * Tests SystemUrls, which records each URL it is asked to open and passes it to an opener
 * function, returning what the opener answers. The fixture installs an opener that appends to
 * handedOver and returns answer, so a test can compare what was recorded with what reached the
 * opener, and can make opening fail by setting answer to false. The urlOpened signal carries the
 * opener's answer as its second argument. The last two tests use static members instead:
 * openWithDesktop, and the shared instance that resetForTests clears.
 */
#include "platform/device/SystemUrls.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class SystemUrlsTest : public ::testing::Test
{
protected:
    SystemUrlsTest()
    {
        // The lambda captures this, so it reads handedOver and answer at each call, and a test
        // that changes answer affects the next open.
        urls.setOpener([this](const QUrl& url) {
            handedOver.append(url);
            return answer;
        });
    }

    SystemUrls urls;
    QList<QUrl> handedOver;
    bool answer = true;
};

TEST_F(SystemUrlsTest, LocationSettingsOpenThePhonesSettingsPage)
{
    EXPECT_TRUE(urls.openLocationSettings());
    ASSERT_EQ(urls.openedUrls().size(), 1);
    EXPECT_EQ(urls.openedUrls().first().toString(), QStringLiteral("prefs:root=LOCATION_SERVICES"));
    EXPECT_EQ(handedOver, urls.openedUrls());
}

TEST_F(SystemUrlsTest, StorePageAddressIsPercentEncoded)
{
    urls.setStorePageAddress(QStringLiteral("https://store.example.test/app/duv 客户端/id42?mt=8"));
    // The spy is made before openStorePage because QSignalSpy counts only emissions after it
    // exists.
    QSignalSpy opened(&urls, &SystemUrls::urlOpened);
    EXPECT_TRUE(urls.openStorePage());
    ASSERT_EQ(handedOver.size(), 1);
    // FullyEncoded gives the percent-encoded form, so the space and the non-ASCII path segment
    // must come out encoded.
    EXPECT_EQ(handedOver.first().toString(QUrl::FullyEncoded),
        QStringLiteral(
            "https://store.example.test/app/duv%20%E5%AE%A2%E6%88%B7%E7%AB%AF/id42?mt=8"));
    ASSERT_EQ(opened.count(), 1);
    // Argument 1 of urlOpened is the opener's answer, which is true here because the fixture's
    // answer defaults to true.
    EXPECT_TRUE(opened.at(0).at(1).toBool());
}

TEST_F(SystemUrlsTest, NothingToOpenWithoutAStoreAddress)
{
    EXPECT_FALSE(urls.openStorePage());
    // An address of only spaces counts as no address, just like the unset one.
    urls.setStorePageAddress(QStringLiteral("   "));
    EXPECT_FALSE(urls.openStorePage());
    EXPECT_TRUE(urls.openedUrls().isEmpty());
    EXPECT_TRUE(handedOver.isEmpty());
}

TEST_F(SystemUrlsTest, AnUnhandledUrlIsRecordedAndReportedAsNotOpened)
{
    answer = false;
    QSignalSpy opened(&urls, &SystemUrls::urlOpened);
    EXPECT_FALSE(urls.openLocationSettings());
    // The URL is recorded even though the opener refused it.
    EXPECT_EQ(urls.openedUrls().size(), 1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_FALSE(opened.at(0).at(1).toBool());
    urls.clearOpenedUrls();
    EXPECT_TRUE(urls.openedUrls().isEmpty());
}

TEST(SystemUrls, DesktopOpenerLeavesPhoneSchemesAlone)
{
    // openWithDesktop returns false for each of these schemes: phone settings, file and store.
    EXPECT_FALSE(SystemUrls::openWithDesktop(QUrl(QStringLiteral("prefs:root=LOCATION_SERVICES"))));
    EXPECT_FALSE(SystemUrls::openWithDesktop(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(SystemUrls::openWithDesktop(QUrl(QStringLiteral("store://example.test/x"))));
}

TEST(SystemUrls, SharedInstanceAfterResetOpensNothingForReal)
{
    // Resetting first stops URLs recorded on the shared instance by earlier tests from counting,
    // and the second reset must leave the record empty again.
    SystemUrls::resetForTests();
    SystemUrls& shared = SystemUrls::shared();
    shared.setStorePageAddress(QStringLiteral("https://store.example.test/app/id1"));
    EXPECT_TRUE(shared.openStorePage());
    EXPECT_EQ(shared.openedUrls().size(), 1);
    SystemUrls::resetForTests();
    EXPECT_TRUE(SystemUrls::shared().openedUrls().isEmpty());
}

} // namespace

#include "shell/menu/QXMenuIconView.h"

#include "support/CameraJpeg.h"
#include "tools/fakeserver/FakeServer.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// The menu's avatar is whatever the server sends for it: a photo as a phone took it, 48
// megapixels, shows in the small view, decoded at a screen's size rather than refused as
// a whole picture of 192 MB.
TEST(QXMenuIconViewTest, AnAvatarAsAPhoneTookItShows)
{
    FakeServer server;
    ASSERT_TRUE(server.listen());
    FakeServerReply photo;
    photo.body = CameraJpeg::bytes(QSize(8000, 6000), [](int, int) { return qRgb(200, 30, 30); });
    photo.headers = { { "Content-Type", "image/jpeg" } };
    server.route("GET", QStringLiteral("/avatars/1001.jpg"), photo);

    QXMenuIconView view;
    view.resize(35, 35);
    view.setDefaultImage(QStringLiteral("common-avatar-male.png"));
    QSignalSpy loaded(&view, &QXMenuIconView::imageLoaded);
    view.setUrl(server.origin() + QStringLiteral("/avatars/1001.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() == 1; }, 10000))
        << "the default avatar stayed";
    EXPECT_TRUE(view.hasLoadedImage());
    const QColor middle = view.grab().toImage().pixelColor(17, 17);
    EXPECT_GT(middle.red(), 150);
    EXPECT_LT(middle.green(), 80);
}

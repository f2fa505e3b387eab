/*
 * Checks how QXPublishItems turns each pane's value into the optional body part for a publish
 * request. A place keeps set-but-empty fields apart from unset ones, an event carries its remark
 * and times, a share keeps its per-target flags and a photo its data. A null value, or an item of
 * another pane's type, yields an empty result.
 */
#include "publishing/publish/QXPublishItems.h"

#include "publishing/compose/QXPhotoItem.h"
#include "publishing/compose/QXShareItem.h"
#include "publishing/event/QXEventItem.h"
#include "publishing/places/QXPlaceItem.h"

#include <gtest/gtest.h>

namespace {

TEST(QXPublishItemsTest, PanesValuesBecomeTheBodyParts)
{
    auto place = std::make_shared<QXPlaceItem>();
    place->city = QStringLiteral("北京");
    // The empty street must come back as a present but empty optional, while country and remark,
    // never set, stay absent.
    place->street = QStringLiteral(""); // set, but empty
    place->latitude = 39.9;
    place->longitude = 116.4;
    const auto fields = QXPublishItems::place(place);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->city, QStringLiteral("北京"));
    ASSERT_TRUE(fields->street);
    EXPECT_TRUE(fields->street->isEmpty());
    EXPECT_FALSE(fields->country);
    EXPECT_FALSE(fields->remark);
    EXPECT_DOUBLE_EQ(fields->latitude, 39.9);

    auto event = std::make_shared<QXEventItem>();
    event->remark = QStringLiteral("景山");
    event->startTime = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    event->endTime = QDateTime::fromMSecsSinceEpoch(2000, Qt::UTC);
    const auto when = QXPublishItems::event(event);
    ASSERT_TRUE(when);
    EXPECT_EQ(when->place.remark, QStringLiteral("景山"));
    EXPECT_EQ(when->startTime.toMSecsSinceEpoch(), 1000);
    EXPECT_EQ(when->endTime.toMSecsSinceEpoch(), 2000);

    auto share = std::make_shared<QXShareItem>();
    share->setShareToTenr(true);
    const auto targets = QXPublishItems::share(share);
    ASSERT_TRUE(targets);
    EXPECT_FALSE(targets->shareToSina);
    EXPECT_TRUE(targets->shareToTenr);

    const auto photo = QXPublishItems::photo(
        std::make_shared<QXPhotoItem>(QStringLiteral("/9j/"), QStringLiteral("jpg")));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->data, QStringLiteral("/9j/"));

    // A pane without a value, or with another pane's, gives nothing.
    EXPECT_FALSE(QXPublishItems::place(nullptr));
    // A place item handed to the event converter is the wrong type, so the result is empty rather
    // than a partial event.
    EXPECT_FALSE(QXPublishItems::event(place));
    EXPECT_FALSE(QXPublishItems::photo(share));
}

} // namespace

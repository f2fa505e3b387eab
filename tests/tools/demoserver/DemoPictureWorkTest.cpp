// The workers' line takes only what it can work in time, at the rate pictures were worked
// at lately: a picture that fails to decode says nothing of that rate.
#include "tools/demoserver/DemoPictureWork.h"

#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Outcome = DemoPictureWork::Outcome;

// The pixel bytes of one large picture, and a rate at which a worker takes 16 s for
// such pictures: with one waiting ahead (half of it on each worker), what fits the
// 15 s an upload may wait with a quarter to spare is 14.5 M bytes.
constexpr qint64 kAhead = 16'000'000;
constexpr double kBytesPerMs = 1'500;
constexpr qint64 kFits = 13'000'000; // 14 s
constexpr qint64 kDoesNotFit = 16'000'000; // 16 s

// Whether the line takes a picture of `cost`; given up at once when it does.
bool takes(DemoPictureWork& work, qint64 cost)
{
    const quint64 id = work.work({ { QByteArray("x"), cost } }, 1, [](Outcome, const auto&) {});
    if (id)
        work.drop(id);
    return id != 0;
}

TEST(DemoPictureWorkTest, APictureThatFailsToDecodeLeavesTheRateAsItWas)
{
    DemoPictureWork work;
    work.setBytesPerMs(kBytesPerMs);

    // Its head promised 8,192 x 1,900 pixels of 16-bit RGBA; what follows is no picture,
    // and its worker gives up at once.
    std::optional<Outcome> outcome;
    ASSERT_NE(work.work({ { QByteArray("no picture at all"), qint64(8192) * 1900 * 8 } }, 1,
                  [&](Outcome o, const auto&) { outcome = o; }),
        0U);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 30000));
    EXPECT_EQ(*outcome, Outcome::Undecodable);

    work.hold(true);
    const quint64 ahead
        = work.work({ { QByteArray("x"), kAhead } }, 1, [](Outcome, const auto&) {});
    ASSERT_NE(ahead, 0U) << "an empty line takes any picture";
    // Refused first: one taken stays at its held worker, ahead of the next, though dropped.
    EXPECT_FALSE(takes(work, kDoesNotFit)) << "the rate came out faster";
    EXPECT_TRUE(takes(work, kFits)) << "the rate came out slower";
    work.drop(ahead);
    work.hold(false);
}

} // namespace

/*
 * Checks that WeakDelegate stops handing out a listener that is also a QObject once that object is
 * destroyed, yet still matches it by its old address. It also checks that a listener without a
 * QObject base stays reachable until reset, and that a default or reset delegate reads as empty.
 */
#include "platform/base/WeakDelegate.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

class Listener
{
public:
    virtual ~Listener() = default;
    virtual void heard() { }
};

// Differs from PlainListener only by its QObject base, and it is the listener whose destruction
// the test expects the delegate to notice.
class ObjectListener final : public QObject, public Listener
{
};

class PlainListener final : public Listener
{
};

TEST(WeakDelegateTest, AQObjectDelegateIsForgottenWhenDestroyedAPlainOneIsKept)
{
    auto object = std::make_unique<ObjectListener>();
    Listener* address = object.get();
    WeakDelegate<Listener> watched(address);
    EXPECT_EQ(watched.get(), address);
    EXPECT_TRUE(watched);

    object.reset();
    EXPECT_EQ(watched.get(), nullptr) << "no callback may reach it now";
    EXPECT_FALSE(watched);
    EXPECT_TRUE(watched.is(address)) << "still found by address, to be removed from a list";

    PlainListener plain;
    watched.reset(&plain);
    EXPECT_EQ(watched.get(), &plain);
    EXPECT_FALSE(watched.is(address));

    watched.reset();
    EXPECT_EQ(watched.get(), nullptr);
    EXPECT_FALSE(WeakDelegate<Listener>());
}

} // namespace

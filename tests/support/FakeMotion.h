#pragma once

#include "platform/device/Motion.h"

// The accelerometer of a test: installed as Motion::shared() while it lives; a test
// feeds it readings one by one. shake() still plays recordings through the Timer
// clock (a FakeClock makes them step by step).
class FakeMotion final : public Motion
{
public:
    FakeMotion() { Motion::setShared(this); }
    ~FakeMotion() override { Motion::setShared(nullptr); }

    /// One reading, delivered at once.
    void tilt(double x, double y, double z) { deliver({ x, y, z }); }
    /// How many receivers listen to the readings now.
    [[nodiscard]] int listeners() const { return receivers(SIGNAL(sampled(MotionSample))); }
};

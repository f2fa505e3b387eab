#pragma once

// A screen that answers the device's shakes itself (shake-to-meet). Implement it next
// to the Screen base; the navigator's shake-to-reload passes such a screen over, so
// one shake never does two things.
class ShakeResponder
{
public:
    virtual ~ShakeResponder() = default;

    /// Whether the screen takes shakes now; true by default.
    [[nodiscard]] virtual bool takesShakes() const { return true; }
};

#pragma once

class Screen;

// Told when the real-information screen that follows an authentication is done with:
// saved (or nothing to save), or left without saving. Both are optional.
class QXAuthenticateDelegate
{
public:
    virtual ~QXAuthenticateDelegate() = default;

    virtual void authenticateDidFinish(Screen* screen) { }
    virtual void authenticateDidCancel(Screen* screen) { }
};

#pragma once

#include <QObject>

// Holds back the replies that name it until it is opened, so a test lets an answer
// go at the moment its scene needs it (the request is in, the user has moved on)
// rather than after a delay that a slow machine may outrun.
class FakeServerGate final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// Lets every held reply go, and any later one at once.
    void open();
    [[nodiscard]] bool isOpen() const { return m_open; }

signals:
    void opened();

private:
    bool m_open = false;
};

#pragma once

#include <QKeySequence>
#include <QObject>

class Motion;

// The window's stand-in for shaking the phone: the key chord (Ctrl+Shift+S) anywhere
// in the application plays Motion's shake. Install once on the application object.
class MotionKeyChord final : public QObject
{
    Q_OBJECT

public:
    [[nodiscard]] static QKeySequence chord();

    /// Watches the application's key presses; `motion` null means Motion::shared().
    explicit MotionKeyChord(Motion* motion = nullptr, QObject* parent = nullptr);
    ~MotionKeyChord() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Motion* m_motion = nullptr;
};

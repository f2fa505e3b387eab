#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// The desktop's memory warning: a trigger on the kernel's memory pressure file
// (pressure stall information) that fires when every running task waited for
// memory for kStallUs within a window of kWindowUs ("full": the system is really
// short, as a phone is when it warns; a busy build alone rarely gets there). The
// kernel signals the trigger at most once per window, so warnings never come
// faster than that.
//
// Where the kernel offers no such file (not Linux, an older kernel, a container
// without it) watch() answers false and no warning ever comes, as on a phone with
// memory to spare. Main thread only.
class MemoryPressure final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStallUs = 100'000;
    // Unprivileged triggers need a window of whole 2 s steps.
    static constexpr int kWindowUs = 2'000'000;
    static inline const QString kDefaultPath = QStringLiteral("/proc/pressure/memory");

    explicit MemoryPressure(QObject* parent = nullptr);
    ~MemoryPressure() override;

    /// Arms the trigger on `path`, dropping any earlier one; false when the file is
    /// missing or refuses the trigger.
    bool watch(const QString& path = kDefaultPath);
    [[nodiscard]] bool isWatching() const { return m_fd >= 0; }

    /// The kernel signalled the trigger (the watch calls it; tests may too).
    void triggered();

signals:
    void pressure();

private:
    void stop();

    QSocketNotifier* m_notifier = nullptr;
    int m_fd = -1;
};

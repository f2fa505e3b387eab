#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// The strict rules of a journey, checked while a script runs: a journey fails on an
// alert it did not expect, on "(null)" or "nil" shown anywhere on the window, and on
// a loading indicator up for longer than the limit. An alert (an overlay waiting for a
// button) is expected when the script, from the line running now and passing over
// `wait`, `settled`, `gone`, `shot` and other `waitfor` lines, answers it with
// `alert BUTTON` or waits for one of its texts; an alert once expected stays so until
// it goes. An alert is judged once it has had time to come in (its texts are readable
// then), or when the script has no line left.
//
// Loading indicators are the kit's spinning ActivityIndicator and any widget carrying
// the loading property (the shell's loading view).
class ScreenDriverWatch final
{
public:
    static constexpr int kDefaultLoadingLimitMs = 10'000;
    static constexpr const char* kLoadingProperty = "duvLoading";
    static constexpr int kAlertSettleMs = 600;

    explicit ScreenDriverWatch(QWidget* window);

    void setLoadingLimitMs(int ms) { m_loadingLimitMs = ms; }
    [[nodiscard]] int loadingLimitMs() const { return m_loadingLimitMs; }

    /// Forgets the loading indicators seen so far (a new script starts).
    void reset();
    /// What breaks a rule now, or empty. `lines` is the script, `from` the line
    /// running now (or next).
    [[nodiscard]] QString check(const QStringList& lines, int from);

    /// Marks `widget` as a loading indicator while `loading` (the shell's loading view).
    static void setLoading(QWidget* widget, bool loading);

private:
    struct Loading
    {
        QPointer<QWidget> widget;
        QElapsedTimer since;
    };

    [[nodiscard]] QString checkAlert(const QStringList& lines, int from);
    [[nodiscard]] QString checkShownTexts() const;
    [[nodiscard]] QString checkLoading();
    [[nodiscard]] QList<QWidget*> loadingIndicators() const;

    QPointer<QWidget> m_window;
    QList<Loading> m_loading;
    QList<QPointer<QWidget>> m_expectedAlerts;
    QPointer<QWidget> m_newAlert; // judged once settled
    QElapsedTimer m_newAlertSince;
    int m_loadingLimitMs = kDefaultLoadingLimitMs;
};

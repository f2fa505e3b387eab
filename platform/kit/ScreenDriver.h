#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;
class ScreenDriverWatch;

struct DriverResult
{
    bool ok = true;
    QString message;

    [[nodiscard]] static DriverResult success() { return {}; }
    [[nodiscard]] static DriverResult failure(const QString& message) { return { false, message }; }
};

// Acts on a window as a user would: finds the visible control, row or label that
// shows a text and taps it, types into the focused field, goes back, waits, takes
// screenshots. Screen tests call the actions directly; `duv --drive FILE` runs a
// script of them, one command a line:
//   tap TEXT | tapat X Y | type TEXT | focus PLACEHOLDER | back | wait MS
//   waitfor TEXT [MS] | gone TEXT [MS] | settled [MS] | patience MS | shot FILE
//                                      (blank lines and lines starting with # skip)
//   wheel X Y DELTA [ctrl]             (the mouse wheel turned at a point: DELTA in
//                                       eighths of a degree, 120 a notch, up > 0; the
//                                       widget under the point or the first parent
//                                       that takes it scrolls)
//   swipe X1 Y1 X2 Y2                  (a finger down at one point, moved to the other
//                                       and lifted there: turns a page, drags a list)
// `waitfor` waits until the text shows uncovered, where a tap on it would land (not
// while a modal slides: its shield takes taps then); `focus` takes only a field on the
// window and uncovered. `gone` waits until nothing on the window shows the text.
// `settled` waits until no animation, scroll or soon-due one-off timer runs, nothing
// registered with ScreenDriverSettle is busy (the app's requests) and the event loop
// keeps up; it fails naming what was still busy. What moves by its own clock (a banner
// that rotates) does not count (ScreenDriverSettle::setSelfPaced); `shot` waits for
// such a fade to end, so a picture never catches one half-way. `patience MS` lets a loading
// indicator stay up that long for the rest of the script (a slow network's spinner). More commands
// (the shell's "alert BUTTON", the app's "open URL") are added with registerCommand(). Script waits
// run on the real clock: a script waits for the real application.
//
// The driver never passes silently: a tap on a disabled or covered control fails, and
// a failed tap or waitfor names the top screen and lists the texts on the window. In
// strict mode (journeys) a running script also fails on what ScreenDriverWatch checks:
// an alert it does not answer, "(null)" or "nil" on the window, a loading indicator up
// too long.
class ScreenDriver final : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const DriverResult& result)>;

    struct CommandLine
    {
        QString name;
        QStringList args; // split at blanks; "quoted text" stays one argument
        QString rest; // everything after the name, trimmed
    };
    using Command = std::function<void(ScreenDriver& driver, const CommandLine& line, Done done)>;
    /// A failure names its line; one found after the last line has run (an alert left
    /// up) has lineNumber 0 and a message that starts with where the script stood.
    using ScriptFinished
        = std::function<void(bool ok, int lineNumber, const QString& line, const QString& message)>;

    struct Match
    {
        QPointer<QWidget> widget;
        QRect rect; // visible part, in window coordinates
        QString text;
    };

    static constexpr int kDefaultWaitForMs = 5000;
    static constexpr int kDefaultSettleMs = 20000;

    explicit ScreenDriver(QWidget* window, QObject* parent = nullptr);
    ~ScreenDriver() override;

    [[nodiscard]] QWidget* window() const { return m_window; }

    /// The topmost visible match: exact text first, then a text containing it.
    /// With `tappable`, only matches not covered by another widget count.
    [[nodiscard]] std::optional<Match> find(const QString& text, bool tappable = false) const;
    [[nodiscard]] bool isShowing(const QString& text) const { return find(text).has_value(); }
    /// Every text the driver can see, in paint order (for failure messages).
    [[nodiscard]] QStringList visibleTexts() const;
    /// The top screen's class and the window's texts, for failure messages.
    [[nodiscard]] QString describeWindow() const;

    /// Strict mode: a running script also fails on the watch's rules.
    void setStrict(bool strict) { m_strict = strict; }
    [[nodiscard]] bool isStrict() const { return m_strict; }
    /// How long a loading indicator may stay up in strict mode.
    void setLoadingLimitMs(int ms);
    /// The same for the running script only (its "patience" line).
    void setScriptLoadingLimitMs(int ms);

    DriverResult tap(const QString& text);
    DriverResult tapAt(const QPoint& windowPos);
    /// Turns the mouse wheel over `windowPos` by `delta` (120 a notch; positive: away);
    /// fails when nothing there takes the turn.
    DriverResult wheel(
        const QPoint& windowPos, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// A finger put down at `from`, moved in small steps to `to` and lifted there; the
    /// moves carry no times, so what it drags follows it and does not fly on.
    DriverResult swipe(const QPoint& from, const QPoint& to);
    DriverResult type(const QString& text);
    /// Taps the on-screen keyboard's key `name`: a character, "shift", "delete",
    /// "space", "return", "123" or "ABC".
    DriverResult key(const QString& name);
    DriverResult focus(const QString& placeholder);
    /// Taps the back control that shows uncovered (BackControl).
    DriverResult back();
    DriverResult shot(const QString& file);

    /// Looks at `condition` at once and then every 50 ms until it holds, or until
    /// `limitMs` have passed, and then calls `done` with whether it held. Nothing is
    /// called once the driver has gone.
    static void pollUntil(ScreenDriver* driver, std::function<bool()> condition, int limitMs,
        std::function<void(bool held)> done);

    /// Adds or replaces a script command.
    static void registerCommand(const QString& name, Command command);
    [[nodiscard]] static bool hasCommand(const QString& name);
    [[nodiscard]] static CommandLine parseLine(const QString& line);

    /// Runs one command line; `done` is called once, maybe later.
    void run(const QString& line, Done done);
    /// Runs the lines one after another, stopping at the first failure.
    void runScript(const QStringList& lines, ScriptFinished finished);
    /// Reads and runs a script file; false when the file cannot be read.
    [[nodiscard]] bool runScriptFile(const QString& path, ScriptFinished finished);
    /// A script has started and not finished.
    [[nodiscard]] bool isScriptRunning() const { return m_script.has_value(); }
    /// Ends the running script without calling its `finished` (the app is quitting)
    /// and says which lines did not run; empty when no script runs or when the last
    /// line's own tap or answer is what closed the app.
    [[nodiscard]] QString abandonScript();

private:
    struct Script
    {
        QStringList lines;
        int index = 0; // the line running now, or the next one
        bool acted = false; // the running line's tap or answer has been given
        ScriptFinished finished;
    };

    void click(const QPoint& windowPos);
    void sendMouse(QEvent::Type type, const QPoint& windowPos);
    void runCurrentLine();
    void finishScript(bool ok, const QString& message);
    void watch();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_pressed; // takes a touch's moves and release off the window system
    std::optional<Script> m_script;
    int m_scriptGeneration = 0; // answers from an ended script's commands are dropped
    bool m_strict = false;
    int m_loadingLimitMs = 0; // scripts start with this limit
    std::unique_ptr<ScreenDriverWatch> m_watch;
    QTimer* m_watchTimer = nullptr;
};

#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class Button;
class OverlayFocus;

// Base of the overlays that ask the user to choose with buttons (AlertView, ActionSheet):
// it covers the whole window and takes every touch, numbers its buttons, answers a tap
// once through the button's action and the handler and then lets the subclass animate
// the overlay away, after which it deletes itself. Nobody waits for it: there is no
// nested event loop.
//
// Prefer actions to a handler: a button added with addAction() does what it says, so
// nobody answers by comparing titles or counting indexes. Actions and handler belong to
// an owner (the screen that asked) and never run once it is gone.
//
// Overlays waiting for a button carry the awaits-answer flag (the shell's alert stack
// sets it on its panel too); the screen driver's "alert BUTTON" answers the topmost of
// them through answerButton().
class ChoiceOverlay : public QWidget
{
    Q_OBJECT

public:
    using Handler = std::function<void(int buttonIndex)>;

    /// One choice: the button's title and what tapping it does.
    struct Action
    {
        QString title;
        std::function<void()> run;
    };

    ~ChoiceOverlay() override;

    /// Tells the answers of several overlays apart (the caller's own numbers).
    [[nodiscard]] int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    /// Appends a button; returns its index.
    int addButton(const QString& title);
    [[nodiscard]] int numberOfButtons() const { return int(m_buttons.size()); }
    [[nodiscard]] QString buttonTitle(int index) const;
    [[nodiscard]] Button* button(int index) const;

    /// Appends a button that runs `action.run` when tapped; returns its index.
    int addAction(const Action& action);

    /// Actions and the handler run only while `owner` lives (null: no bound).
    void setOwner(QObject* owner);
    /// Called with the index when a button is tapped, before the overlay leaves, for as
    /// long as `context` lives (it becomes the owner).
    void setHandler(QObject* context, Handler handler);

    /// Takes the overlay away as if the button had been tapped, without the handler.
    void dismissWithClickedButtonIndex(int index, bool animated = true);
    /// Shown and not yet answered.
    [[nodiscard]] bool isShowing() const { return m_shown && !m_answered; }

    static constexpr const char* kAwaitsAnswerProperty = "duvAwaitsAnswer";
    static void setAwaitsAnswer(QWidget* overlay, bool awaits);
    [[nodiscard]] static bool awaitsAnswer(const QWidget* overlay);
    /// The topmost overlay of `window` waiting for a button, or null.
    [[nodiscard]] static QWidget* answerableOverlay(QWidget* window);
    /// The visible button titled `title` of that overlay, or null.
    [[nodiscard]] static Button* answerButton(QWidget* window, const QString& title);
    /// The visible button titles of that overlay (for messages).
    [[nodiscard]] static QStringList answerTitles(QWidget* window);

signals:
    /// A button was tapped.
    void clicked(int buttonIndex);
    /// The overlay has left the screen; it is deleted right after.
    void dismissed(int buttonIndex);

protected:
    explicit ChoiceOverlay(QWidget* parent = nullptr);

    /// Puts the overlay over the window of `host` (default: the key window), taking the
    /// keyboard too; false (and the overlay deleted) when there is no window.
    [[nodiscard]] bool attach(QWidget* host);
    /// Answers as a tap on the button would.
    void tapButton(int index);
    [[nodiscard]] const QList<Button*>& buttons() const { return m_buttons; }

    /// Where new buttons go.
    [[nodiscard]] virtual QWidget* buttonParent() = 0;
    /// The buttons changed: restyle and lay out.
    virtual void buttonsChanged() { }
    /// Animates the overlay away, then calls `done`.
    virtual void animateOut(std::function<void()> done) = 0;

    void mousePressEvent(QMouseEvent* event) override;

private:
    void finishDismissal(int index);

    [[nodiscard]] bool ownerAlive() const { return !m_hasOwner || m_owner; }

    QList<Button*> m_buttons;
    QList<std::function<void()>> m_actions; // one a button, empty for plain buttons
    OverlayFocus* m_focus = nullptr; // the keys while shown, and who gets them after
    QPointer<QObject> m_owner;
    Handler m_handler;
    bool m_hasOwner = false;
    int m_tag = 0;
    bool m_shown = false;
    bool m_answered = false;
};

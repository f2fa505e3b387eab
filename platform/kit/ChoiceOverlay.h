#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class Button;

// Base of the overlays that ask the user to choose with buttons (AlertView, ActionSheet):
// it covers the whole window and takes every touch, numbers its buttons, answers a tap
// once through the handler and then lets the subclass animate the overlay away, after
// which it deletes itself. Nobody waits for it: there is no nested event loop.
//
// Overlays waiting for a button carry the awaits-answer flag (the shell's alert stack
// sets it on its panel too); the screen driver's "alert BUTTON" answers the topmost of
// them through answerButton().
class ChoiceOverlay : public QWidget
{
    Q_OBJECT

public:
    using Handler = std::function<void(int buttonIndex)>;

    ~ChoiceOverlay() override;

    /// Tells the answers of several overlays apart (the caller's own numbers).
    [[nodiscard]] int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    /// Appends a button; returns its index.
    int addButton(const QString& title);
    [[nodiscard]] int numberOfButtons() const { return int(m_buttons.size()); }
    [[nodiscard]] QString buttonTitle(int index) const;
    [[nodiscard]] Button* button(int index) const;

    /// Called with the index when a button is tapped, before the overlay leaves, for as
    /// long as `context` lives.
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

    QList<Button*> m_buttons;
    QPointer<QWidget> m_previousFocus; // gets the keyboard back when the overlay goes
    QPointer<QObject> m_handlerContext;
    Handler m_handler;
    bool m_hasHandlerContext = false;
    int m_tag = 0;
    bool m_shown = false;
    bool m_answered = false;
};

#pragma once

#include "platform/framework/StyledView.h"

#include <QList>
#include <QPointer>
#include <functional>

class StyledButton;

// The bottom button bar of detail screens: a bar drawn by a named style holding styled
// buttons that share one button style, laid out side by side:
//
//   three buttons (any bar width):   20 [ 70 ] 15 [  110  ] 15 [ 70 ]
//   four or more:                    10 [ w ] 10 [ w ] ... 10, w = (width - 10(n+1)) / n
//
// every button 30 high, centred on the bar. With one or two buttons, a button given a
// frame by the caller keeps it; the others are laid out like four or more, so no
// button stays invisible.
class QXToolBar final : public StyledView
{
    Q_OBJECT

public:
    static constexpr int kButtonHeight = 30;

    explicit QXToolBar(const QRect& frame = {}, QWidget* parent = nullptr);
    ~QXToolBar() override;

    /// The selector of the global sheet every button is drawn with.
    void setButtonStyle(const QString& selector);
    [[nodiscard]] QString buttonStyle() const { return m_buttonStyle; }

    /// Adds a button titled `title` whose tap runs `action` while `target` lives.
    StyledButton* addButton(const QString& title, QObject* target, std::function<void()> action);
    template <class Target>
    StyledButton* addButton(const QString& title, Target* target, void (Target::*method)())
    {
        return addButton(title, target, [target, method] { (target->*method)(); });
    }
    void removeButtons();
    [[nodiscard]] QList<StyledButton*> buttons() const;

    void layoutButtons();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_buttonStyle;
    QList<QPointer<StyledButton>> m_buttons;
};

#pragma once

#include "platform/framework/StyledView.h"

#include <QList>
#include <QPointer>
#include <functional>

class StyledButton;

// A bar drawn by a named style holding a row of styled buttons that share one button
// style. By default the buttons share the width equally with a gap before, between and
// after them, each as high as the bar less the gap above and below; subclasses
// override layoutButtons() for their own arrangement.
class ButtonBar : public StyledView
{
    Q_OBJECT

public:
    static constexpr int kDefaultGap = 5;

    explicit ButtonBar(QWidget* parent = nullptr);
    ~ButtonBar() override;

    /// The selector of the global sheet every button is drawn with.
    [[nodiscard]] QString buttonStyle() const { return m_buttonStyle; }
    void setButtonStyle(const QString& selector);

    /// The gap around the buttons of the default layout.
    [[nodiscard]] int gap() const { return m_gap; }
    void setGap(int gap);

    /// Adds a button titled `title` whose tap runs `action` while `context` lives.
    StyledButton* addButton(const QString& title, QObject* context, std::function<void()> action);
    void removeButtons();
    [[nodiscard]] QList<StyledButton*> buttons() const;

    virtual void layoutButtons();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_buttonStyle;
    QList<QPointer<StyledButton>> m_buttons;
    int m_gap = kDefaultGap;
};

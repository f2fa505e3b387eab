#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class Button;
class QHBoxLayout;

// The bar of buttons at the bottom of a full-screen view, in the system's default look
// (a dark blue-grey gradient). Items go from left to right in the order added; flexible
// spaces share the width that is left, so "button, space, label, space, button" puts the
// label in the middle. The bar owns its items; removeItems() hides them at once and
// deletes them once the current event is handled.
class Toolbar final : public QWidget
{
    Q_OBJECT

public:
    enum class ButtonStyle { Bordered, Done };

    static constexpr int kMargin = 6;
    static constexpr int kButtonHeight = 30;

    explicit Toolbar(QWidget* parent = nullptr);
    ~Toolbar() override;

    /// A titled button; connect to its touchUpInside().
    Button* addButton(const QString& title, ButtonStyle style);
    void addFlexibleSpace();
    /// Any view, at its size hint; a stretch above 0 lets it take a share of the width
    /// left, like a flexible space (the bar takes it over).
    void addView(QWidget* view, int stretch = 0);
    void removeItems();
    [[nodiscard]] QList<QWidget*> items() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout;
    QList<QPointer<QWidget>> m_items;
};

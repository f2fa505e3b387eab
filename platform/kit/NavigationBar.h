#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;

// The 44-point bar of a navigation stack: left item, centred title (or title view),
// right item. It shows the widgets it is given; their owner stays their screen.
class NavigationBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;
    static constexpr int kItemMargin = 5;

    using BackgroundPainter = std::function<void(QPainter& painter, const QRect& rect)>;

    explicit NavigationBar(QWidget* parent = nullptr);

    /// Shows these items; the previous ones are hidden and handed back to `owner`.
    void setItems(
        QWidget* owner, QWidget* left, QWidget* right, QWidget* titleView, const QString& title);
    void setTitle(const QString& title);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QWidget* leftItem() const { return m_left; }
    [[nodiscard]] QWidget* rightItem() const { return m_right; }
    [[nodiscard]] QLabel* titleLabel() const { return m_titleLabel; }

    /// Background of every bar without its own painter (the shell's style sets it).
    static void setDefaultBackgroundPainter(BackgroundPainter painter);
    void setBackgroundPainter(BackgroundPainter painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutItems();
    void release(QPointer<QWidget>& slot);

    QLabel* m_titleLabel = nullptr;
    QString m_title;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
    QPointer<QWidget> m_titleView;
    BackgroundPainter m_painter;
};

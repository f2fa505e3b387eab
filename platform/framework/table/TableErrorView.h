#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class Button;
class Label;
class QLabel;

// Stands in for a list that has nothing to show: an image over a title and a subtitle,
// centred, and for a failed load a reload button under them.
//
//            [ image ]
//              title
//            subtitle
//          [ 重新加载 ]      (only with a reload action)
class TableErrorView final : public QWidget
{
    Q_OBJECT

public:
    TableErrorView(const QString& title, const QString& subtitle, const QString& image,
        QWidget* parent = nullptr);
    ~TableErrorView() override;

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    /// The bundle image shown (its name as given).
    [[nodiscard]] QString imageName() const { return m_imageName; }
    void setBackgroundColor(const QColor& color);

    /// Shows the reload button; a touch on it calls `reload`.
    void setReloadAction(std::function<void()> reload);
    [[nodiscard]] Button* reloadButton() const { return m_reloadButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_imageView;
    Label* m_titleLabel;
    Label* m_subtitleLabel;
    Button* m_reloadButton = nullptr;
    QString m_imageName;
    QColor m_backgroundColor;
};

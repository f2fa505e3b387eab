#pragma once

#include "platform/kit/Control.h"

#include <QPointer>
#include <QString>
#include <functional>

class Label;

// A tappable nickname or title: a transparent control with a URL, showing its text in
// the link colour, drawn highlighted while touched. A tap opens the URL through the
// app's navigator (or the opener set for it); a label without a URL is no link.
class QXLinkLabel final : public Control
{
    Q_OBJECT

public:
    static constexpr int kLinkRed = 170;
    static constexpr int kLinkGreen = 73;
    static constexpr int kLinkBlue = 83;

    explicit QXLinkLabel(QWidget* parent = nullptr);
    /// The label fills `frame` (the control's own frame in its parent).
    explicit QXLinkLabel(const QRect& frame, QWidget* parent = nullptr);
    ~QXLinkLabel() override;

    /// The visible text; owned by the link.
    [[nodiscard]] Label* label() const { return m_label; }
    /// Puts `label` in place of the current one (which is deleted).
    void setLabel(Label* label);

    [[nodiscard]] QString url() const { return m_url; }
    void setUrl(const QString& url);

    /// What a tap does with the URL; by default the app's navigator opens it.
    void setOpener(QObject* context, std::function<void(const QString&)> opener);

    /// Sizes the label to its text, then the link to the label.
    void sizeToFit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void build(const QSize& size);
    void open();

    Label* m_label = nullptr;
    QString m_url;
    QPointer<QObject> m_openerContext;
    std::function<void(const QString&)> m_opener;
};

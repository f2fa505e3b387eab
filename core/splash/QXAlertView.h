#pragma once

#include "platform/kit/AlertView.h"

class Label;
class QScrollArea;

// The alert for long texts: the message scrolls in an area of fixed height (five
// lines), and a message of several lines shows its first line as a second, bold title
// above that area. Buttons and answers as AlertView (index 0 is the cancel button when
// one is given, then the other titles).
//
//   +--------------------------------+
//   |             title              |
//   |      first line (bold 16)      |   only for a message of several lines
//   | +----------------------------+ |
//   | | the rest, 14, scrolls      | |   100 high
//   | +----------------------------+ |
//   |  [  button  ]    [  button  ]  |
//   +--------------------------------+
class QXAlertView final : public AlertView
{
    Q_OBJECT

public:
    static constexpr int kMessageAreaHeight = 100;

    QXAlertView(const QString& title, const QString& message,
        const QString& cancelButtonTitle = QString(), const QStringList& otherButtonTitles = {},
        QWidget* parent = nullptr);
    ~QXAlertView() override;

    /// The bold first line, or null for a one-line message.
    [[nodiscard]] Label* subtitleLabel() const { return m_subtitleLabel; }
    /// The scrolling text.
    [[nodiscard]] Label* descriptionLabel() const { return m_descriptionLabel; }
    [[nodiscard]] QScrollArea* scrollView() const { return m_scrollView; }

private:
    Label* m_subtitleLabel = nullptr;
    Label* m_descriptionLabel = nullptr;
    QScrollArea* m_scrollView = nullptr;
};

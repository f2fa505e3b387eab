#pragma once

#include "core/model/QXNotify.h"

#include <QWidget>

class Label;
class QXConatinerButton;
class QXLinkLabel;

// The head of a system message: who sent it, what it says, how long ago and from where.
//
//   10 +------+  70                          310
//      |avatar|  name (link to the sender)
//      | 50x50|  message text, 14 pt, as many lines as it needs
//   60 +------+  "3分钟前 来自iPhone客户端"  (10 pt, grey)
//
// Its height is the text's height + 60; the avatar and the name open the sender.
class SysMessageView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTextX = 70;
    static constexpr int kTextWidth = 240;
    static constexpr int kFontSize = 14;

    explicit SysMessageView(const QRect& frame = {}, QWidget* parent = nullptr);
    ~SysMessageView() override;

    void setObject(const QXNotifyPtr& notice);
    /// The height the panel needs for its texts (the widget's own height is set by the owner).
    [[nodiscard]] int neededHeight() const;
    [[nodiscard]] qint64 userId() const { return m_userId; }

    [[nodiscard]] QXConatinerButton* avatarButton() const { return m_myAvatar; }
    [[nodiscard]] QXLinkLabel* nameLabel() const { return m_myName; }
    [[nodiscard]] Label* descriptionLabel() const { return m_myDescription; }
    [[nodiscard]] Label* bottomInfoLabel() const { return m_myBottomInfo; }

    /// The height `text` takes in the system font of `fontSize` within `width`; 0 for none.
    [[nodiscard]] static int textHeight(const QString& text, int fontSize, int width);

    void onAvatarTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSubviews();

    QXConatinerButton* m_myAvatar = nullptr;
    QXLinkLabel* m_myName = nullptr;
    Label* m_myDescription = nullptr;
    Label* m_myBottomInfo = nullptr;
    qint64 m_userId = 0;
};

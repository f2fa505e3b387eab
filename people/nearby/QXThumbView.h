#pragma once

#include "platform/kit/Control.h"

class Label;
class QXMenuImageView;
class UrlImageView;

// One tile of the nearby grid: the user's picture from its URL (a "bundle://" name is
// drawn from the app's own images) with a dark strip along the bottom holding the
// gender icon and a short text (the distance). The whole tile is the button.
//
//   +---------------+  75 x 75
//   |    picture    |
//   |               |
//   |[g] 1.2km      |  strip at y 60, 15 high; icon 15 x 15, label 60 x 15
//   +---------------+
class QXThumbView final : public Control
{
    Q_OBJECT

public:
    static constexpr int kSize = 75;
    static constexpr int kStripHeight = 15;

    explicit QXThumbView(QWidget* parent = nullptr);
    ~QXThumbView() override;

    [[nodiscard]] QString imageUrl() const { return m_imageUrl; }
    /// Shows the picture of `url`; empty shows none.
    void setImageUrl(const QString& url);
    /// 0 the female icon, 1 the male one, any other value none.
    void setGender(int gender);
    [[nodiscard]] int gender() const { return m_gender; }

    [[nodiscard]] Label* labelView() const { return m_labelView; }
    [[nodiscard]] QXMenuImageView* iconView() const { return m_iconView; }
    [[nodiscard]] UrlImageView* imageView() const { return m_imageView; }

    /// While suspended the picture is not fetched; resuming fetches what is missing.
    void suspendLoading(bool suspended);
    [[nodiscard]] bool isLoadingSuspended() const { return m_suspended; }

private:
    void applyImageUrl();

    UrlImageView* m_imageView = nullptr;
    QWidget* m_strip = nullptr;
    QXMenuImageView* m_iconView = nullptr;
    Label* m_labelView = nullptr;
    QString m_imageUrl;
    int m_gender = 2;
    bool m_suspended = false;
};

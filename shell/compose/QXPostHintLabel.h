#pragma once

#include "platform/framework/StyledView.h"

// The compose screen's remaining-character counter at the right end of the post bar:
// the number left ("%d"), grey while within the limit and red once past it.
class QXPostHintLabel final : public StyledView
{
    Q_OBJECT

public:
    static constexpr QLatin1String kNormalStyle { "hintNormal" };
    static constexpr QLatin1String kErrorStyle { "hintError" };

    explicit QXPostHintLabel(QWidget* parent = nullptr);
    ~QXPostHintLabel() override;

    /// Characters left: the limit minus the text's length in UTF-16 units (an emoji
    /// outside the basic plane counts two, as the server counts it).
    [[nodiscard]] static int remainingCharacters(const QString& text, int maxCharacters);

    [[nodiscard]] int remaining() const { return m_remaining; }
    /// Shows `remaining`; below 0 the text is past the limit.
    void setRemaining(int remaining);
    /// Shows what is left of `maxCharacters` for `text`.
    void setRemainingFor(const QString& text, int maxCharacters);
    [[nodiscard]] bool isOverLimit() const { return m_remaining < 0; }

private:
    int m_remaining = 0;
};

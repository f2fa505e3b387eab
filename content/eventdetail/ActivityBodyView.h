#pragma once

#include "core/model/QXActivity.h"

#include <QWidget>

class ActivityAppendageView;
class ActivityParticipatorView;
class Label;
class QXMenuImageView;

// The panel of an event's row under the organiser, 300 wide:
//
//   +--/\------------------------------------------+
//   |  the event's text, as many lines as it takes  |  (10, 15), 280 wide
//   | +------------------------------------------+  |
//   | | photo, when, where (ActivityAppendageView)|  |  65 high
//   | +------------------------------------------+  |
//   | 报名者 and avatars (ActivityParticipatorView) |  50 high, only with participants
//   +-----------------------------------------------+
//
// Its height is the text's plus 160 with participants, plus 100 without.
class ActivityBodyView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTextWidth = 280;
    static constexpr int kTextMaxHeight = 480;
    static constexpr int kExtraWithParticipators = 160;
    static constexpr int kExtraWithoutParticipators = 100;

    explicit ActivityBodyView(QWidget* parent = nullptr);
    ~ActivityBodyView() override;

    /// The height of an event's text in the row (14 pt, 280 x 480, wrapped by words).
    [[nodiscard]] static int textHeight(const QString& body);
    /// The panel's height for `activity`.
    [[nodiscard]] static int heightFor(const QXActivity& activity);

    /// Fills the panel and sets its own height.
    void setActivityBody(const QXActivityPtr& activity);

    [[nodiscard]] QXMenuImageView* backgroundView() const { return m_backgroundView; }
    [[nodiscard]] Label* descriptionLabel() const { return m_description; }
    [[nodiscard]] ActivityAppendageView* appendageView() const { return m_appendageView; }
    [[nodiscard]] ActivityParticipatorView* participatorView() const { return m_participatorView; }

private:
    QXMenuImageView* m_backgroundView;
    Label* m_description;
    ActivityAppendageView* m_appendageView;
    ActivityParticipatorView* m_participatorView;
};

#pragma once

#include "core/model/QXActivity.h"

#include <QWidget>

class Label;
class QXConatinerButton;
class UrlImageView;

// The white strip of an event's row with its photo, when and where, 290 x 65:
//
//   +----------------------------------------------+
//   | +-------+  6月1日 15:00开始 为期2天            |
//   | | photo |  place remark (one line, or two     |
//   | +-------+  when it does not fit)              |
//   +----------------------------------------------+
//
// Without a photo both lines start at the left. A tap on the photo shows it full size
// with the event's text as caption.
class ActivityAppendageView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPhotoSide = 55;
    static constexpr int kPhotoQuality = 3;
    static constexpr qreal kTwoLines = 27.5;

    explicit ActivityAppendageView(QWidget* parent = nullptr);
    ~ActivityAppendageView() override;

    void setActivityBody(const QXActivityPtr& activity);
    /// Shows the event's photo full size.
    void onPhotoTapped();

    [[nodiscard]] QXConatinerButton* photoButton() const { return m_photo; }
    [[nodiscard]] UrlImageView* photoView() const { return m_photoView; }
    [[nodiscard]] Label* startTimeLabel() const { return m_startTime; }
    [[nodiscard]] Label* positionLabel() const { return m_position; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QXConatinerButton* m_photo;
    UrlImageView* m_photoView = nullptr;
    Label* m_startTime;
    Label* m_position;
    QXActivityPtr m_activity;
};

#pragma once

#include "core/model/QXNotify.h"

#include <QWidget>

class Label;
class StyledView;

// The member's own question a system message answers: a separator, the header
// "您提交的问题" and the question, in grey. Its height is the question's height + 30.
// It keeps to the screen's width, so no line of the question is cut at the right edge.
class OriginalBodyView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kX = 70;
    static constexpr int kWidth = 240;

    explicit OriginalBodyView(const QRect& frame = {}, QWidget* parent = nullptr);
    ~OriginalBodyView() override;

    void setObject(const QXNotifyPtr& notice);
    /// The height the panel needs for its texts (the widget's own height is set by the owner).
    [[nodiscard]] int neededHeight() const;

    [[nodiscard]] Label* originalTitle() const { return m_originalTitle; }
    [[nodiscard]] Label* originalBody() const { return m_originalBody; }

private:
    StyledView* m_mySeparator = nullptr;
    Label* m_originalTitle = nullptr;
    Label* m_originalBody = nullptr;
};

#pragma once

#include "platform/framework/StyledView.h"

#include <QString>

// The header of the menu's one section: the sheet's "menuHeader" style (the menu's grey
// with the small mark at the left). It shows no text; the title only names the section
// it belongs to. Like every plain-table header it stays pinned at the top while the
// rows scroll under it (the table does the pinning).
class QXMenuHeaderView final : public StyledView
{
    Q_OBJECT

public:
    static constexpr qreal kHeight = 28;

    explicit QXMenuHeaderView(const QString& title = {}, QWidget* parent = nullptr);
    ~QXMenuHeaderView() override;

    [[nodiscard]] QString title() const { return m_title; }

private:
    QString m_title;
};

#pragma once

#include "core/model/QXThirdPart.h"
#include "platform/framework/table/TableItem.h"

#include <QString>

// One micro-blog row of the sync settings: the service's name and whether the
// account is bound to it ("已绑定" / "未绑定").
class QXSynchroItem final : public TableItem
{
public:
    static inline const QString kBoundText = QStringLiteral("已绑定");
    static inline const QString kUnboundText = QStringLiteral("未绑定");

    QXSynchroItem(QXThirdPartType type, QString caption);
    ~QXSynchroItem() override;

    [[nodiscard]] QXThirdPartType type() const { return m_type; }
    [[nodiscard]] const QString& caption() const { return m_caption; }
    [[nodiscard]] const QString& text() const { return m_text; }
    void setBound(bool bound) { m_text = bound ? kBoundText : kUnboundText; }

private:
    QXThirdPartType m_type;
    QString m_caption;
    QString m_text;
};

using QXSynchroItemPtr = std::shared_ptr<QXSynchroItem>;

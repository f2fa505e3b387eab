#pragma once

#include "core/model/QXThirdPart.h"
#include "publishing/compose/QXPostItem.h"

#include <QJsonObject>

// Where a post is to be shared: the micro-blogs whose switch is on. It becomes the
// "connect" part of the publish bodies.
class QXShareItem final : public QXPostItem
{
public:
    [[nodiscard]] bool isShareToSina() const { return m_shareToSina; }
    void setShareToSina(bool share) { m_shareToSina = share; }
    [[nodiscard]] bool isShareToTenr() const { return m_shareToTenr; }
    void setShareToTenr(bool share) { m_shareToTenr = share; }
    [[nodiscard]] bool isShareToRenr() const { return m_shareToRenr; }
    void setShareToRenr(bool share) { m_shareToRenr = share; }

    /// Sets the flag of micro-blog `type` (1 Sina, 2 Tencent, 3 Renren); others: nothing.
    void setShare(bool share, int type);
    [[nodiscard]] bool isSharing() const { return m_shareToSina || m_shareToTenr || m_shareToRenr; }
    /// {"sinaStatus": 1, "tencentStatus": 1, "renrenStatus": 1}, only the flags that are
    /// on; empty when none is.
    [[nodiscard]] QJsonObject connect() const;

private:
    bool m_shareToSina = false;
    bool m_shareToTenr = false;
    bool m_shareToRenr = false;
};

using QXShareItemPtr = std::shared_ptr<QXShareItem>;

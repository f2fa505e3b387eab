#pragma once

#include "platform/kit/TextTargetSource.h"

#include <QTextBrowser>

// The text of an authorization page: rich text that fetches nothing it names
// (InertTextDocument), with its links offered to the screen driver as tap targets
// so a journey can tap "授权" as a user would.
class AuthorizationPageView final : public QTextBrowser, public TextTargetSource
{
    Q_OBJECT

public:
    explicit AuthorizationPageView(QWidget* parent = nullptr);

    /// Each link's text and where it is drawn, in this view's coordinates.
    [[nodiscard]] QList<Target> textTargets() const override;
};

#pragma once

#include <QList>
#include <QRect>
#include <QString>

// Implemented by widgets that draw their own texts (table rows, styled text, bar
// buttons with images) so the screen driver can find and tap what they show.
class TextTargetSource
{
public:
    struct Target
    {
        QString text;
        QRect rect; // in the widget's own coordinates
    };

    virtual ~TextTargetSource() = default;
    [[nodiscard]] virtual QList<Target> textTargets() const = 0;
};

/*
 * Builds an ActionSheet from title and URL buttons, then maps the tapped index back to its URL for
 * the handler.
 */
#include "platform/framework/UrlActionSheet.h"

#include "platform/kit/ActionSheet.h"

#include <QPointer>

namespace UrlActionSheet {

ActionSheet* show(QObject* owner, const QString& title, const QList<Button>& buttons,
    Handler handler, QWidget* view)
{
    auto* sheet = new ActionSheet(title);
    QStringList urls;
    for (const Button& button : buttons) {
        const int index = sheet->addButton(button.title);
        // urls[i] holds the URL of the i-th button added, and the handler looks it up by index.
        urls.append(button.url);
        if (button.role == Role::Destructive)
            sheet->setDestructiveButtonIndex(index);
        else if (button.role == Role::Cancel)
            sheet->setCancelButtonIndex(index);
    }
    sheet->setHandler(owner, [urls, handler = std::move(handler)](int index) {
        // Indices outside the list, or a null handler, call nothing.
        if (handler && index >= 0 && index < urls.size())
            handler(urls.at(index));
    });
    QPointer<ActionSheet> shown(sheet);
    sheet->showInView(view);
    // Null if the sheet was destroyed while it was being shown.
    return shown;
}

} // namespace UrlActionSheet

#include "platform/framework/InertTextDocument.h"

InertTextDocument::InertTextDocument(QObject* parent)
    : QTextDocument(parent)
{
    setResourceProvider([](const QUrl&) { return QVariant(QByteArray()); });
}

QVariant InertTextDocument::loadResource(int, const QUrl&)
{
    // The base would ask the widget and then read local files.
    return QVariant(QByteArray());
}

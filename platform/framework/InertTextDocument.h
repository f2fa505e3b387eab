#pragma once

#include <QTextDocument>

// A rich-text document that never loads anything a page names: images, style
// sheets and every other resource resolve to nothing, from the disk as from the
// network, so markup from outside cannot read local files.
class InertTextDocument final : public QTextDocument
{
    Q_OBJECT

public:
    explicit InertTextDocument(QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

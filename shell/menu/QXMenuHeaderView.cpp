/*
 * Builds the section header: it keeps the title, takes its look from the header style name, and
 * lets mouse events pass through.
 */
#include "shell/menu/QXMenuHeaderView.h"

#include "shell/menu/QXMenuStyles.h"

QXMenuHeaderView::QXMenuHeaderView(const QString& title, QWidget* parent)
    : StyledView(parent)
    , m_title(title)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleName(QString(QXMenuStyles::kMenuHeader));
}

QXMenuHeaderView::~QXMenuHeaderView() = default;

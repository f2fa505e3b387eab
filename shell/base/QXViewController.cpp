/*
 * The shared base of plain screens; it adds nothing to Screen.
 */
#include "shell/base/QXViewController.h"

QXViewController::QXViewController(QWidget* parent)
    : Screen(parent)
{ }

QXViewController::~QXViewController() = default;

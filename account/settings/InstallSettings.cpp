/*
 * Registers four settings screens with the app map, each under its class name, with a factory that
 * builds a fresh screen on every request.
 */
#include "account/settings/InstallSettings.h"

#include "account/settings/QXFlowSettingViewController.h"
#include "account/settings/QXModifyPasswordViewController.h"
#include "account/settings/QXPrivateSettingViewController.h"
#include "account/settings/QXSettingViewController.h"
#include "core/navigation/AppMap.h"

void installSettings()
{
    AppMap* map = AppMap::map();
    // The qint64 handed to each factory is ignored, because none of these screens takes an
    // argument.
    map->registerScreen(QString(QXSettingViewController::kClassName),
        [](qint64) { return std::make_unique<QXSettingViewController>(); });
    map->registerScreen(QString(QXFlowSettingViewController::kClassName),
        [](qint64) { return std::make_unique<QXFlowSettingViewController>(); });
    map->registerScreen(QString(QXPrivateSettingViewController::kClassName),
        [](qint64) { return std::make_unique<QXPrivateSettingViewController>(); });
    map->registerScreen(QString(QXModifyPasswordViewController::kClassName),
        [](qint64) { return std::make_unique<QXModifyPasswordViewController>(); });
}

#pragma once

// Registers the publish screens: the menu's compose screens with the side menu (its
// publish chooser opens them), and the composers later screens push with the app
// map, by class name and initialiser:
//
//   "WallPostComposeController" "initWithUserId:"  (the wall owner's id)
//   "ActivityComposeController"                    (an event)
//   "MediaComposeController"    "initWithType:"    (0 a mood, 1 a photo)
//   "QXReportViewController"    "initWithMediumId:" / "initWithEventId:"
//
// The screen a composer returns to implements QXReloadable (shell/base), and the
// profile also QXShowsActivitiesList (publishing/publish).
void installPublishScreens();

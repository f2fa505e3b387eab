/*
 * Installs each content area's screens by calling its install function in turn, feed first and
 * apps last. `installContent` is the one entry point and only delegates; it keeps no state of its
 * own.
 */
#include "content/InstallContent.h"

#include "content/album/InstallAlbum.h"
#include "content/apps/InstallApps.h"
#include "content/banner/InstallBanner.h"
#include "content/detail/InstallDetail.h"
#include "content/eventdetail/InstallEventDetail.h"
#include "content/eventlists/InstallEventLists.h"
#include "content/events/InstallEvents.h"
#include "content/feed/InstallFeed.h"
#include "content/hotmedia/InstallHotMedia.h"
#include "content/square/InstallSquare.h"

void installContent()
{
    installFeed();
    installBanner();
    installSquare();
    installHotMedia();
    installDetail();
    installAlbum();
    installEvents();
    installEventDetail();
    installEventLists();
    installApps();
}

#include "content/InstallContent.h"

#include "content/banner/InstallBanner.h"
#include "content/feed/InstallFeed.h"
#include "content/hotmedia/InstallHotMedia.h"
#include "content/square/InstallSquare.h"

void installContent()
{
    installFeed();
    installBanner();
    installSquare();
    installHotMedia();
}

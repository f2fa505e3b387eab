#include "content/InstallContent.h"

#include "content/feed/InstallFeed.h"
#include "content/hotmedia/InstallHotMedia.h"
#include "content/square/InstallSquare.h"

void installContent()
{
    installFeed();
    installSquare();
    installHotMedia();
}

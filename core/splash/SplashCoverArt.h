#pragma once

#include "platform/kit/TextTargetSource.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// The still picture of the start-up cover: a dark gradient with a soft glow, the
// product name large with an accent line, and a tagline.
//
// Drawing it takes about ten milliseconds, most of them opening two font faces and
// shaping the texts, and the cover is the first thing the app shows. So the start asks
// for it early (prepare()): a worker thread reads the picture the previous start kept
// (its raw pixels, a fraction of a millisecond) or draws it and keeps it, while the
// main thread builds the app. The cover's first paint then takes the finished
// picture (picture()) and only copies it.
class SplashCoverArt final
{
public:
    SplashCoverArt() = delete;

    /// Starts making the picture for a cover of `size` on a worker thread: read from
    /// `keptFile` when that holds it, else drawn and kept there (none: always drawn).
    static void prepare(QSize size, qreal devicePixelRatio, const QString& keptFile = {});
    /// The picture for `size`: the prepared one when it was made for that size and
    /// ratio (waiting for it if need be; it is handed out once), else drawn now.
    [[nodiscard]] static QImage picture(QSize size, qreal devicePixelRatio);
    /// Draws the picture (its tagline on a second thread meanwhile).
    [[nodiscard]] static QImage draw(QSize size, qreal devicePixelRatio);
    /// What a kept picture is tagged with: one of another look or another version of
    /// the app is drawn anew.
    [[nodiscard]] static QByteArray keptTag();

    /// The texts the picture shows and where, for the screen driver.
    [[nodiscard]] static QList<TextTargetSource::Target> textTargets(QSize size);
};

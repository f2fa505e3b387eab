#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QString>
#include <functional>

class DemoImages;
class DemoStore;

// Fills an empty store with the demo world: about sixty users around Beijing
// and Shanghai, friendships and requests, photos and moods with comments,
// events, notices, banners and square tiles, and their generated pictures.
// A fixed random seed makes every start produce the same names and ids.
class DemoSeeder final
{
public:
    struct Options
    {
        bool images = true; // false: no pictures drawn (fast, for tests)
        int hashIterations = 0; // 0: the hasher's default
    };

    static constexpr qint64 kFirstUserId = 1001;
    static constexpr int kUserCount = 60;
    // Users near the demo city who never sign in, after the seeded ones.
    static constexpr int kPasserByCount = 40;

    DemoSeeder(DemoStore& store, DemoImages& images)
        : DemoSeeder(store, images, Options {})
    { }
    DemoSeeder(DemoStore& store, DemoImages& images, Options options);

    // Throws DemoFailure when a statement fails; the caller owns the transaction.
    void seed();

    // The sign-in name and password of a seeded user (index 0..kUserCount-1).
    [[nodiscard]] static QString seedEmail(int index);
    [[nodiscard]] static QString seedPassword(int index);
    // Every seeded user's id with its chat password: the lower-case hexadecimal
    // MD5 of the account password, the form the app signs in to chat with.
    [[nodiscard]] static QList<QPair<qint64, QString>> chatAccounts();

private:
    void seedUsers();
    void seedRelations();
    void seedMedia();
    void seedComments();
    void seedEvents();
    // The first event draws a crowd: more participants than one page lists.
    void seedEventCrowd();
    void seedVisits();
    void seedFootprints();
    void seedBlocks();
    void seedBanners();
    void seedWallPosts();
    void seedPassersBy();
    // One event whose id needs more than 32 bits (its low half is a real event's id).
    void seedFarEvent();
    // Invitations from organisers to the friends among their participants.
    void seedInvitations();
    // A picture on a participant's comment under the first event.
    void seedCommentPicture();
    // Queues a picture to draw once the rows are in (nothing without images).
    void picture(const QString& name, std::function<QImage()> draw);
    void drawPictures();
    void befriend(qint64 a, qint64 b);
    void request(qint64 from, qint64 to);
    qint64 ago(qint64 minMinutes, qint64 maxMinutes);
    qint64 randomUser(qint64 except = 0);

    DemoStore& m_store;
    DemoImages& m_images;
    Options m_options;
    QRandomGenerator m_rng { 20121212u };
    qint64 m_now = 0;
    QList<qint64> m_mediumIds;
    struct Picture
    {
        QString name;
        std::function<QImage()> draw;
    };
    QList<Picture> m_pictures;
};

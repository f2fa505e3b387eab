// Matching an address book of 2,000 contacts, in three parts: reading the vCard book
// and building the upload, the demo server matching it (in process, without HTTP), and
// the address-book screen's model sending it to a loopback server and reading the
// answer of 2,000 contacts (a third of them users), sorted by name.
#include "bench/support/WidgetBenchMain.h"
#include "core/app/AppAccount.h"
#include "core/server/QXBaseRequestHandler.h"
#include "people/addfriends/AddressBookFriendsModel.h"
#include "platform/device/Contacts.h"
#include "platform/framework/table/RequestModelDelegate.h"
#include "tools/demoserver/DemoApi.h"
#include "tools/fakeserver/FakeServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Count of cards in the book; every benchmark multiplies its iterations by it for items processed,
// and the loopback model must report exactly this many people in total.
constexpr int kContacts = 2000;

// Ten family names picked by i % 10. The given names are picked by (i / 10) % 10, so each block of
// a hundred contacts covers every pairing. For example, i = 123 takes family name 3 and given name
// 2.
const char* const kFamilyNames[] = { "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "周", "吴" };
const char* const kGivenNames[] = { "芳", "伟", "娜", "敏", "静", "磊", "洋", "艳", "勇", "军" };

// A book like a phone's: every contact a name and a number, every third an address
// too; one in twenty of the addresses belongs to a user of the demo world.
QByteArray vCardBook()
{
    QByteArray book;
    for (int i = 0; i < kContacts; ++i) {
        const QString family = QString::fromUtf8(kFamilyNames[i % 10]);
        // Appending i keeps every given name distinct even where the family and given names
        // repeat.
        const QString given = QString::fromUtf8(kGivenNames[(i / 10) % 10]) + QString::number(i);
        // The two-argument arg fills %1 and %2, and the later arg fills the lowest marker left,
        // %3. The number 10000000 + i stays eight digits for every i below 2000, so i = 5 gives
        // "+86 139-10000005".
        QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;%2;;;\r\nFN:%1%2\r\n"
                                      "TEL;TYPE=CELL:+86 139-%3\r\n")
                           .arg(family, given)
                           .arg(10000000 + i);
        // Only indexes divisible by 3 get an email. Of those, only indexes divisible by 20 as
        // well, i.e. multiples of 60, take the demo-user form; the rest take the example.cn form.
        if (i % 3 == 0) {
            card += i % 20 == 0 ? QStringLiteral("EMAIL:user%1@duv.local\r\n").arg(1001 + i % 60)
                                : QStringLiteral("EMAIL:contact%1@example.cn\r\n").arg(i);
        }
        // Each card is closed with END:VCARD and appended as UTF-8 with CRLF line ends, so the
        // book is one byte string of 2,000 cards.
        book += (card + QStringLiteral("END:VCARD\r\n")).toUtf8();
    }
    return book;
}

// Parses its bytes again on every allPeople call, so reading the book is part of each timed load
// that asks for the people.
class FakeBook final : public Contacts
{
public:
    [[nodiscard]] QList<ContactCard> allPeople() const override { return parseVCards(book); }
    // Must be filled before the book is made shared.
    QByteArray book;
};

// Its flags are polled by the benchmark's event loop. A failure sets both flags, so the wait ends
// and the failure can be told apart from a timeout.
class LoadWatcher final : public RequestModelDelegate
{
public:
    void modelDidFinishLoad(RequestModel*) override { done = true; }
    void modelDidFailLoadWithError(RequestModel*, const ModelError&) override
    {
        done = failed = true;
    }
    bool done = false;
    bool failed = false;
};

void BM_ReadBookAndBuildUpload(benchmark::State& state)
{
    // The book is built once, outside the timed loop, so each iteration times only parsing, JSON
    // conversion and serialization.
    const QByteArray book = vCardBook();
    for (auto _ : state) {
        const QJsonArray contacts
            = AddressBookFriendsModel::contactsJson(Contacts::parseVCards(book));
        const QByteArray body = QJsonDocument(
            QJsonObject { { "contacts",
                contacts } }).toJson(QJsonDocument::Compact);
        // Using the size keeps the serialized body from being optimized away.
        benchmark::DoNotOptimize(body.size());
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_ReadBookAndBuildUpload)->Unit(benchmark::kMillisecond);

void BM_DemoServerMatches(benchmark::State& state)
{
    // The demo world's data lives in this temporary folder for the benchmark's lifetime.
    QTemporaryDir dir;
    DemoConfig config;
    config.dataDir = dir.path();
    config.mediaHost = QStringLiteral("127.0.0.1:1");
    DemoApi api(config);
    // If the demo world cannot be opened, the run is skipped with an error instead of timing
    // failures.
    if (!api.open(false, { .images = false, .hashIterations = 1000 })) {
        state.SkipWithError("demo world not opened");
        return;
    }
    // Signs in once, outside the timed loop. The password goes base64-encoded, and the token is
    // read from session.sessionToken in the reply.
    DemoRequest signIn;
    signIn.method = "POST";
    signIn.path = QStringLiteral("sessions.cn.json");
    const QJsonObject session { { "account", "demo@duv.local" },
        { "password", QString::fromLatin1(QByteArray("secret1").toBase64()) }, { "loginType", 0 },
        { "clientType", 4 } };
    signIn.body = QJsonDocument(QJsonObject { { "session", session } }).toJson();
    const QString token = QJsonDocument::fromJson(api.handle(signIn).body)
                              .object()
                              .value(u"session")
                              .toObject()
                              .value(u"sessionToken")
                              .toString();
    DemoRequest match;
    match.method = "POST";
    match.path = QStringLiteral("systems/contacts.cn.json");
    // The token travels as the session query parameter on the match request.
    match.query = QUrlQuery(QStringLiteral("session=") + token);
    // The request body is built once from the same book the first benchmark uploads, so iterations
    // time only the server's matching.
    match.body = QJsonDocument(
        QJsonObject { { "contacts",
            AddressBookFriendsModel::contactsJson(Contacts::parseVCards(vCardBook())) } })
                     .toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        const DemoReply reply = api.handle(match);
        // Any status other than 200 ends the run with an error.
        if (reply.status != 200) {
            state.SkipWithError("match refused");
            return;
        }
        benchmark::DoNotOptimize(reply.body.size());
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_DemoServerMatches)->Unit(benchmark::kMillisecond);

void BM_ScreenModelMatchesOverLoopback(benchmark::State& state)
{
    FakeServer server;
    if (!server.listen()) {
        state.SkipWithError("no loopback server");
        return;
    }
    // Canned answer: each index divisible by 3 becomes a user with id 5000 + i, giving 667 users.
    // The other 1,333 entries are plain contacts whose name suffixes count down, e.g. i = 1 gives
    // 1999.
    QJsonArray reply;
    for (int i = 0; i < kContacts; ++i) {
        if (i % 3 == 0) {
            reply.append(QJsonObject { { "user",
                QJsonObject { { "id", 5000 + i }, { "nickname", QStringLiteral("用户%1").arg(i) },
                    { "gender", i % 2 },
                    { "location", QJsonObject { { "city", "北京市" } } } } } });
        } else {
            reply.append(QJsonObject { { "name", QStringLiteral("联系人%1").arg(kContacts - i) },
                { "phones", QJsonArray { QStringLiteral("139%1").arg(10000000 + i) } } });
        }
    }
    // The same compact bytes are served to every request, under "contact" with an "@count" of
    // 2,000.
    server.route("POST", QStringLiteral("systems/contacts.cn.json"),
        FakeServerReply::json(
            QJsonDocument(QJsonObject { { "@count", kContacts }, { "contact", reply } })
                .toJson(QJsonDocument::Compact)));
    const QString base = server.baseUrl();
    // Points request URLs at the loopback server; the provider is cleared again after the loop.
    QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
    AppAccount::account().setBackendToken(QStringLiteral("bench"));
    FakeBook book;
    book.book = vCardBook();
    // The shared book points at a local object, so it is reset to null after the loop, before the
    // book is destroyed.
    Contacts::setShared(&book);
    for (auto _ : state) {
        // A fresh model each iteration, so nothing from a previous load carries over.
        AddressBookFriendsModel model;
        model.setAllowed(true);
        LoadWatcher watcher;
        model.addDelegate(&watcher);
        // Loads with the network cache policy.
        model.load(RequestModel::kCachePolicyNetwork, false);
        QElapsedTimer waited;
        waited.start();
        // Pumps events in slices of up to 5 ms until the delegate reports, giving up after 10
        // seconds.
        while (!watcher.done && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A failure, or a timeout that leaves the users and non-users short of 2,000, stops the
        // run with an error.
        if (watcher.failed
            || model.nonvvkUserArray().size() + model.vvkUserArray().size() != kContacts) {
            state.SkipWithError("the match failed");
            break;
        }
        // The watcher is a loop-local object destroyed before the model, so it is removed first.
        model.removeDelegate(&watcher);
    }
    Contacts::setShared(nullptr);
    QXBaseRequestHandler::setBaseUrlProvider({});
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_ScreenModelMatchesOverLoopback)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}

// Reading a page of 25 users, the size every user list asks for.
#include "core/model/QXJson.h"
#include "core/model/QXUser.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

QByteArray usersReply()
{
    const QByteArray root = qgetenv("DUV_SOURCE_DIR");
    const QString base = root.isEmpty()
        ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/..")
        : QString::fromLocal8Bit(root);
    QFile file(base + QStringLiteral("/tests/fixtures/core/users25.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    return file.readAll();
}

// From reply bytes to user objects, as a list model does it.
void BM_ParseUsers25FromBytes(benchmark::State& state)
{
    const QByteArray bytes = usersReply();
    for (auto _ : state) {
        const QJsonObject reply = QXJson::parseObject(bytes);
        const QList<QXUserPtr> users = QXUser::listFromReply(reply);
        benchmark::DoNotOptimize(users.size());
    }
    state.SetItemsProcessed(state.iterations() * 25);
}
BENCHMARK(BM_ParseUsers25FromBytes);

// The model part alone, from an already parsed reply.
void BM_ReadUsers25FromJson(benchmark::State& state)
{
    const QJsonObject reply = QJsonDocument::fromJson(usersReply()).object();
    for (auto _ : state) {
        const QList<QXUserPtr> users = QXUser::listFromReply(reply);
        benchmark::DoNotOptimize(users.size());
    }
    state.SetItemsProcessed(state.iterations() * 25);
}
BENCHMARK(BM_ReadUsers25FromJson);

// Updating one user in place, as the account does with its own profile.
void BM_UpdateOneUser(benchmark::State& state)
{
    const QJsonObject reply = QJsonDocument::fromJson(usersReply()).object();
    const QJsonObject first = QXJson::listItems(reply, u"user").value(0);
    QXUser user;
    for (auto _ : state) {
        user.updateWithDictionary(first);
        benchmark::DoNotOptimize(user.id());
    }
}
BENCHMARK(BM_UpdateOneUser);

} // namespace

BENCHMARK_MAIN();

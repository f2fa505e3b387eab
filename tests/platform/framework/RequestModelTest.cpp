/*
 * Exercises RequestModel's load cycle through delegates that log each callback into one shared
 * list, so a test can check both the model's state flags and the exact order in which each
 * delegate heard each step. ManualModel lets a test end a load by hand with finish or fail, while
 * a plain RequestModel finishes as soon as it starts. The last two tests check that models and
 * delegates drop their links to each other on destruction. They also check that a delegate may
 * destroy another delegate, or the model itself, from inside a callback.
 */
#include "platform/framework/table/RequestModel.h"

#include "TableTestSupport.h"
#include "platform/framework/table/RequestModelDelegate.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tabletest;

namespace {

// Logs every step; may act during one.
class LoggingDelegate final : public RequestModelDelegate
{
public:
    // The log is borrowed, not owned, and must outlive the delegate; the name prefixes each entry
    // so several delegates can share one list.
    explicit LoggingDelegate(QStringList* log, QString name = QStringLiteral("d"))
        : m_log(log)
        , m_name(std::move(name))
    { }
    // Runs after the finish entry is logged, so a test can destroy objects mid-notification and
    // still see that this delegate was reached.
    std::function<void()> onFinish;

    void modelDidStartLoad(RequestModel* model) override
    {
        // isLoadingMore is already set when delegates hear the start, so a next-page load logs
        // ":more" instead of ":start", as in "a:more" below.
        m_log->append(m_name + (model->isLoadingMore() ? ":more" : ":start"));
    }
    void modelDidFinishLoad(RequestModel*) override
    {
        m_log->append(m_name + ":finish");
        if (onFinish)
            onFinish();
    }
    void modelDidFailLoadWithError(RequestModel*, const ModelError& error) override
    {
        // The error code is appended, so a failure entry reads like "a:fail 500".
        m_log->append(m_name + ":fail " + QString::number(error.code));
    }
    void modelDidCancelLoad(RequestModel*) override { m_log->append(m_name + ":cancel"); }

private:
    QStringList* m_log;
    QString m_name;
};

TEST(RequestModelTest, TheStepsOfALoadSetTheStateAndReachEveryDelegate)
{
    QStringList log;
    ManualModel model;
    LoggingDelegate a(&log, QStringLiteral("a"));
    LoggingDelegate b(&log, QStringLiteral("b"));
    model.addDelegate(&a);
    model.addDelegate(&b);
    // Adding a second time must not add a duplicate: the expected log names a and b once per step,
    // never a, b, a.
    model.addDelegate(&a);
    EXPECT_FALSE(model.isLoaded());

    model.load(RequestModel::kCachePolicyDefault, false);
    EXPECT_TRUE(model.isLoading());
    EXPECT_FALSE(model.isLoadingMore());
    // A load while one is running is ignored: loads stays at one and no second start is logged.
    model.load(RequestModel::kCachePolicyDefault, true);
    EXPECT_EQ(model.loads.size(), 1) << "one load at a time";
    model.finish();
    EXPECT_TRUE(model.isLoaded());
    EXPECT_FALSE(model.isLoading());
    EXPECT_TRUE(model.loadedTime().isValid());

    model.load(RequestModel::kCachePolicyDefault, true);
    EXPECT_TRUE(model.isLoadingMore());
    // A failed next-page load sets the error but leaves isLoaded true.
    model.fail(500);
    EXPECT_TRUE(model.hasError());
    EXPECT_EQ(model.lastError().code, 500);
    EXPECT_TRUE(model.isLoaded()) << "a failed next page keeps what was loaded";

    // Starting a new load clears the previous error before it runs.
    model.load(RequestModel::kCachePolicyNetwork, false);
    EXPECT_FALSE(model.hasError());
    model.cancelLoad();
    EXPECT_FALSE(model.isLoading());

    EXPECT_EQ(log,
        QStringList({ "a:start", "b:start", "a:finish", "b:finish", "a:more", "b:more",
            "a:fail 500", "b:fail 500", "a:start", "b:start", "a:cancel", "b:cancel" }));
}

TEST(RequestModelTest, AModelWithNothingToFetchIsLoadedAtOnce)
{
    QStringList log;
    RequestModel model;
    LoggingDelegate d(&log);
    model.addDelegate(&d);
    model.load(RequestModel::kCachePolicyDefault, false);
    EXPECT_TRUE(model.isLoaded());
    EXPECT_EQ(log, QStringList({ "d:start", "d:finish" }));
    // invalidate(false) only marks the data outdated; invalidate(true) also drops the loaded
    // state.
    model.invalidate(false);
    EXPECT_TRUE(model.isOutdated());
    EXPECT_TRUE(model.isLoaded());
    model.invalidate(true);
    EXPECT_FALSE(model.isLoaded());
}

TEST(RequestModelTest, DelegatesAndModelsLetGoOfEachOtherWhenEitherDies)
{
    QStringList log;
    auto model = std::make_unique<ManualModel>();
    {
        // gone dies at the end of this block, and the model must forget it then, or later
        // notifications would reach a destroyed object.
        LoggingDelegate gone(&log);
        model->addDelegate(&gone);
    }
    EXPECT_TRUE(model->delegates().isEmpty());

    LoggingDelegate stays(&log);
    model->addDelegate(&stays);
    // Destroying the model must remove it from every delegate's watchedModels.
    model.reset();
    EXPECT_TRUE(stays.watchedModels().isEmpty());
}

TEST(RequestModelTest, ADelegateMayEndTheModelOrOtherDelegatesWhileHearingOfIt)
{
    QStringList log;
    auto model = std::make_unique<ManualModel>();
    auto second = std::make_unique<LoggingDelegate>(&log, QStringLiteral("second"));
    LoggingDelegate first(&log, QStringLiteral("first"));
    // first destroys second while hearing of the finish, so second must be skipped, which is why
    // "second:finish" is missing from the log.
    first.onFinish = [&] { second.reset(); };
    model->addDelegate(&first);
    model->addDelegate(second.get());
    model->load(0, false);
    model->finish();
    EXPECT_EQ(log, QStringList({ "first:start", "second:start", "first:finish" }));

    // The model itself closes during a step: the remaining delegates are not reached.
    log.clear();
    LoggingDelegate later(&log, QStringLiteral("later"));
    model->addDelegate(&later);
    // first now destroys the model itself; notification must stop there, so later gets its start
    // but no finish.
    first.onFinish = [&] { model.reset(); };
    model->load(0, false);
    model->finish();
    EXPECT_FALSE(model);
    EXPECT_EQ(log, QStringList({ "first:start", "later:start", "first:finish" }));
}

} // namespace

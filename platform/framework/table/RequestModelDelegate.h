#pragma once

#include "platform/framework/table/ModelError.h"

#include <QList>

class RequestModel;

// Told what a model's loads do, on the main thread. Every operation is optional. A
// delegate is not owned by its models; it leaves every model it watches when it dies,
// and a dying model leaves its delegates, so neither ever reaches the other dead.
class RequestModelDelegate
{
public:
    RequestModelDelegate();
    RequestModelDelegate(const RequestModelDelegate&) = delete;
    RequestModelDelegate& operator=(const RequestModelDelegate&) = delete;
    virtual ~RequestModelDelegate();

    virtual void modelDidStartLoad(RequestModel* model) { }
    virtual void modelDidFinishLoad(RequestModel* model) { }
    virtual void modelDidFailLoadWithError(RequestModel* model, const ModelError& error) { }
    virtual void modelDidCancelLoad(RequestModel* model) { }
    /// The model's objects changed outside a load.
    virtual void modelDidChange(RequestModel* model) { }

    /// The models this delegate watches.
    [[nodiscard]] const QList<RequestModel*>& watchedModels() const { return m_models; }

private:
    friend class RequestModel;
    QList<RequestModel*> m_models;
};

/*
 * The destructor detaches from each watched model, iterating over a copy because each
 * removeDelegate call shrinks m_models.
 */
#include "platform/framework/table/RequestModelDelegate.h"

#include "platform/framework/table/RequestModel.h"

RequestModelDelegate::RequestModelDelegate() = default;

RequestModelDelegate::~RequestModelDelegate()
{
    const QList<RequestModel*> models = m_models;
    for (RequestModel* model : models)
        model->removeDelegate(this);
}

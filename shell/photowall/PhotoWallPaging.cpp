#include "shell/photowall/PhotoWallPaging.h"

#include "shell/photowall/WelcomeFooterView.h"
#include "platform/framework/table/RequestModel.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/ActivityIndicator.h"

void PhotoWallPaging::readOn(RequestModel* model, WelcomeFooterView* footer)
{
    if (!model)
        return;
    // The model starts a next page only while it has more and no load runs.
    model->load(RequestModel::kCachePolicyNetwork, true);
    if (footer && model->isLoadingMore())
        footer->activityIndicator()->startAnimating();
}

void PhotoWallPaging::readOnWhileShort(
    TableView* table, RequestModel* model, WelcomeFooterView* footer)
{
    if (table->contentSize().height() <= table->height())
        readOn(model, footer);
}

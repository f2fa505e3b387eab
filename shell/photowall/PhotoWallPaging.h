#pragma once

class RequestModel;
class TableView;
class WelcomeFooterView;

// How a photo wall (the guest's wall, the hot photo grid) reads its next page: it asks
// its model, which starts one only when more is to load and no load runs (a paged photo
// model, QXPagedPhotoModel), and the footer's indicator turns while that page travels.
class PhotoWallPaging final
{
public:
    static void readOn(RequestModel* model, WelcomeFooterView* footer);
    // Rows that do not fill the table leave nothing to scroll, so nothing else would ask.
    static void readOnWhileShort(TableView* table, RequestModel* model, WelcomeFooterView* footer);
};

#pragma once
// The return-page cell protocol of the pages that several roads share: Next records where the
// road came from, Back puts it back.

// Page indices.
enum PageIndex : int {
    kPageStart = 0, kPageRequestType = 1, kPageQuery = 2, kPageOrder = 3, kPageSegmentation = 4,
    kPageTag = 5, kPageOperation = 6, kPageSubscriptions = 7, kPageValidity = 8, kPageLicenseSize = 9,
    kPageRequestFile = 10, kPageFinish = 11,
};

// On Next of the recording page `index`: save the cell unless it already names this page,
// then make it name this page.
inline void RecordReturnPage(int* cell, int& prevPage, int index)
{
    if (*cell != index) prevPage = *cell;
    *cell = index;
}

// On Back of the recording page `index`: put the saved value back while the cell names it.
inline void RestoreReturnPage(int* cell, int prevPage, int index)
{
    if (*cell == index) *cell = prevPage;
}

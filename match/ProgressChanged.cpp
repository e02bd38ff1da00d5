/*
 * Raises the application's flag and never lowers it, so repeated calls change nothing more.
 */
#include "match/ProgressChanged.h"

#include "app/ZuziDaz.h"

void MarkProgressChanged() {
    if (ZuziDaz::_pSingleton != nullptr) ZuziDaz::_pSingleton->m_bProgressChanged = true;
}

/*
 * Counts the rows of a store list that are ticked at the moment of the call.
 */
#include "run/StoreRows.h"

namespace tarnwick {

int CountTicked(const StoreRows& rows)
{
    int ticked = 0;
    for (int row = 0; row < rows.storeCount(); ++row)
        ticked += rows.isTicked(row) ? 1 : 0;
    return ticked;
}

} // namespace tarnwick

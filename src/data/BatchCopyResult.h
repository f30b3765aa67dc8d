#pragma once

// For the layer's own files.

#include <QString>

namespace tarnwick {

// How one way of copying a batch ended.
struct BatchCopyResult
{
    int applied = 0; // source rows applied (AppendNew: appended)
    int skipped = 0; // AppendNew: source rows whose key was held already
    bool stopped = false;
    // The client path left the source to the engine before writing anything (it holds many rows).
    bool yielded = false;
    // The engine's message of what ended the copy early; empty when every row went in.
    QString failure;
};

} // namespace tarnwick

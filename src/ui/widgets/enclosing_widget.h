#pragma once

#include <QWidget>

namespace mirl {

// The nearest widget of type `T` among `widget` and its ancestors, or null.
template<typename T> T *enclosingWidget(const QWidget *widget)
{
    for (QWidget *w = const_cast<QWidget *>(widget); w; w = w->parentWidget()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
    }
    return nullptr;
}

} // namespace mirl

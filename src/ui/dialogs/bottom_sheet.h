#pragma once

#include <QFuture>
#include <QVariant>

class QWidget;

namespace mirl {

// A modal sheet rising from the bottom edge of the window of `context`, holding `content`
// (the sheet takes ownership). The content closes it with a result through `closeSheet`;
// Escape and a click above the sheet close it with an invalid QVariant. `fullHeight` lets the
// sheet take the whole height of the window when its content needs it.
QFuture<QVariant> showBottomSheet(QWidget *context, QWidget *content, bool fullHeight = false);

// Closes the sheet that holds `inside` with `result`; does nothing outside a sheet.
void closeSheet(QWidget *inside, const QVariant &result);

} // namespace mirl

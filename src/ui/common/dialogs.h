#pragma once

#include <QFuture>
#include <QString>

#include <optional>

class QWidget;

namespace mirl {

// A yes/no question over the window of `context`: "Cancel" answers false, the filled
// `confirmLabel` button true; Escape and a click outside the dialog answer false. Enter
// presses the focused button (the confirm button at first).
QFuture<bool> confirmAction(QWidget *context, const QString &title, const QString &message,
                            const QString &confirmLabel = QStringLiteral("Delete"));

// A one-line name question: the field is focused at once, filled with `initial` and shows
// `hint` as its placeholder. The confirm button and Enter in the field answer the text trimmed
// of surrounding white space (possibly empty); "Cancel", Escape and a click outside answer
// none. Callers treat an empty or absent answer as a cancellation.
QFuture<std::optional<QString>> promptForName(QWidget *context, const QString &title,
                                              const QString &confirmLabel, const QString &hint = {},
                                              const QString &initial = {});

} // namespace mirl

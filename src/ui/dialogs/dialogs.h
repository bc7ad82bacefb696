#pragma once

#include <QFuture>
#include <QString>

#include <optional>

class QWidget;

namespace mirl {

// What confirming a question does: an ordinary step, or one that destroys or replaces what the
// user has (deleting, replacing the library, leaving unsaved text).
enum class Consequence { ordinary, destructive };

// A yes/no question over the window of `context`: "Cancel" answers false, the filled
// `confirmLabel` button true; Escape and a click outside the dialog answer false. Enter
// presses the focused button: the confirm button at first for an ordinary question, "Cancel"
// for a destructive one, so that Enter never destroys anything.
QFuture<bool> confirmAction(QWidget *context, const QString &title, const QString &message,
                            const QString &confirmLabel = QStringLiteral("Delete"),
                            Consequence consequence = Consequence::ordinary);

// A one-line name question: the field is focused at once, filled with `initial` and shows
// `hint` as its placeholder. The confirm button and Enter in the field answer the text trimmed
// of surrounding white space (possibly empty); "Cancel", Escape and a click outside answer
// none. Callers treat an empty or absent answer as a cancellation.
QFuture<std::optional<QString>> promptForName(QWidget *context, const QString &title,
                                              const QString &confirmLabel, const QString &hint = {},
                                              const QString &initial = {});

} // namespace mirl

#pragma once

#include <QFuture>
#include <QString>

#include <optional>

class QWidget;

namespace mirl {

// What the colour picker answers: a colour name, or none for the default colour.
struct PlaylistColorChoice
{
    std::optional<QString> color;
};

// The "Playlist colour" dialog: a "Default" swatch and one per playlist colour, the current one
// (`current`, none for the default) ringed and checked. A swatch answers with its colour;
// "Cancel", Escape and a click outside answer none. A test queues a QString in ModalAnswers
// (empty for "Default"), or an invalid QVariant for a cancel.
QFuture<std::optional<PlaylistColorChoice>>
pickPlaylistColor(QWidget *context, const std::optional<QString> &current);

} // namespace mirl

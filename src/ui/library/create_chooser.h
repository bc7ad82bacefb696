#pragma once

#include <QFuture>

#include <optional>

class QWidget;

namespace mirl {

enum class CreateChoice { newSong, importFiles, importFolder };

// The "New" dialog of the library: a new song, import files, or import a folder. Completes with
// the choice, or none when dismissed. A test answers through ModalAnswers (the choice as an int,
// or an invalid QVariant for dismissed).
QFuture<std::optional<CreateChoice>> showCreateChooser(QWidget *context);

} // namespace mirl

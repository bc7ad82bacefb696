/*
 * Pushes an editor screen for an existing or new song onto the navigator holding `context` and
 * focuses its text editor; without a navigator it does nothing.
 */
#include "ui/routes/editor_route.h"

#include "ui/editor/editor_screen.h"
#include "ui/editor/song_text_edit.h"
#include "ui/navigation/navigator.h"

namespace mirl {

void openEditorScreen(QWidget *context, AppState &state, std::optional<std::int64_t> songId)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        return;
    auto *screen = new EditorScreen(state, songId);
    navigator->push(screen);
    screen->editor()->setFocus();
}

} // namespace mirl

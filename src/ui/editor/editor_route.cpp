/*
 * Opening the editor screen only shows a brief message on the given widget; the state and song id
 * are ignored.
 */
#include "ui/editor/editor_route.h"

#include "ui/common/transient_message.h"

using namespace Qt::StringLiterals;

namespace mirl {

void openEditorScreen(QWidget *context, AppState &, std::optional<std::int64_t>)
{
    TransientMessage::showMessage(context, u"The editor is not built yet."_s);
}

} // namespace mirl

#include "ui/reading/song_route.h"

#include "ui/common/transient_message.h"

using namespace Qt::StringLiterals;

namespace mirl {

void openSongScreen(QWidget *context, AppState &, std::int64_t, std::optional<std::int64_t>,
                    const QList<std::int64_t> &)
{
    TransientMessage::showMessage(context, u"The song screen is not built yet."_s);
}

} // namespace mirl

/*
 * Opens bottom sheets on a ModalOverlay and closes them with a result; a queued ModalAnswers
 * answer for the sheet question stands in for the whole sheet.
 */
#include "ui/dialogs/bottom_sheet.h"

#include "ui/dialogs/modal_answers.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/theme/app_theme.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

QFuture<QVariant> showBottomSheet(QWidget *context, QWidget *content, bool fullHeight)
{
    // With a queued answer the sheet never opens: the content it would have owned is deleted at
    // once, and the future is already finished with that answer.
    if (const auto answer = ModalAnswers::takeNext(ModalQuestion::sheet)) {
        delete content;
        return answeredAtOnce(*answer);
    }

    auto *panel = new QWidget();
    panel->setObjectName(u"sheetPanel"_s);
    panel->setProperty(roles::property, QString::fromLatin1(roles::sheet));
    auto *layout = new QVBoxLayout(panel);
    // The rounded top corners need some room above the content.
    layout->setContentsMargins(0, 12, 0, 0);
    layout->addWidget(content);

    // The overlay takes the panel with the content inside it; the converter passes the finished
    // QVariant through unchanged.
    auto *overlay = new ModalOverlay(context, panel, ModalOverlay::Placement::bottom);
    overlay->setObjectName(u"bottomSheet"_s);
    overlay->setFullHeight(fullHeight);
    return overlay->openForAnswer<QVariant>([](const QVariant &result) { return result; });
}

void closeSheet(QWidget *inside, const QVariant &result)
{
    if (ModalOverlay *overlay = ModalOverlay::enclosing(inside))
        overlay->finish(result);
}

} // namespace mirl

/*
 * Shows content in a modal overlay anchored to the bottom of the window and hands back the
 * overlay's result through a future, unless a queued test answer is waiting.
 */
#include "ui/common/bottom_sheet.h"

#include "ui/common/modal_answers.h"
#include "ui/common/modal_overlay.h"
#include "ui/theme/app_theme.h"

#include <QPromise>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace mirl {

QFuture<QVariant> showBottomSheet(QWidget *context, QWidget *content, bool fullHeight)
{
    if (const auto answer = ModalAnswers::takeNext()) {
        // The content was never put into a widget here, so nothing else would delete it.
        delete content;
        QPromise<QVariant> promise;
        promise.start();
        promise.addResult(*answer);
        promise.finish();
        return promise.future();
    }

    auto *panel = new QWidget();
    panel->setObjectName(u"sheetPanel"_s);
    panel->setProperty(roles::property, QString::fromLatin1(roles::sheet));
    auto *layout = new QVBoxLayout(panel);
    // The rounded top corners need some room above the content.
    layout->setContentsMargins(0, 12, 0, 0);
    layout->addWidget(content);

    auto *overlay = new ModalOverlay(context, panel, ModalOverlay::Placement::bottom);
    overlay->setObjectName(u"bottomSheet"_s);
    overlay->setFullHeight(fullHeight);

    // Shared so the promise outlives this function and is finished from the connection when the
    // overlay reports its result.
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    QObject::connect(overlay, &ModalOverlay::finished, overlay, [promise](const QVariant &result) {
        promise->addResult(result);
        promise->finish();
    });
    overlay->open();
    return promise->future();
}

void closeSheet(QWidget *inside, const QVariant &result)
{
    // Does nothing when `inside` is not inside any overlay.
    if (ModalOverlay *overlay = ModalOverlay::enclosing(inside))
        overlay->finish(result);
}

} // namespace mirl

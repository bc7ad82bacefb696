/*
 * Gives full-window screens their shared page look: an edge-to-edge column layout, and a centred
 * label for empty or failed lists.
 */
#include "ui/widgets/page_parts.h"

#include "ui/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mirl {

QVBoxLayout *pageColumn(QWidget *screen)
{
    screen->setProperty(roles::property, QString::fromLatin1(roles::page));
    // Needed for a plain QWidget to paint the style sheet background chosen by its role.
    screen->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(screen);
    // Zero margins and zero spacing let the app bar and the content reach the window edges.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QLabel *centredText(const QString &objectName, QWidget *parent, int pixelSize)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    label->setFont(textFont(pixelSize));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace mirl

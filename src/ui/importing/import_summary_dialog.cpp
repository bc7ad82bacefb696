/*
 * Builds the "Import complete" panel from a list of results. The constructor sorts the results
 * into counts and three name lists, lays them out as plain-text labels in a scroll area capped at
 * 480 px, and adds "Close", which finishes the enclosing overlay. show wraps a new dialog in a
 * ModalOverlay. When ModalAnswers holds a queued answer, show completes at once without building
 * any widget.
 */
#include "ui/importing/import_summary_dialog.h"

#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The cap on both sides of the scroll area: a longer list scrolls instead of growing the dialog.
constexpr int maxContentSide = 480;

// The label is created without a parent and is parented through the layout. Plain text keeps file
// names and reasons that contain markup characters as they are. Without an ink, the label keeps
// the default colour.
QLabel *addLabel(QVBoxLayout *layout, const QString &text, const QFont &font, const QString &name,
                 std::optional<Ink> ink = {})
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (ink)
        setInk(label, *ink);
    layout->addWidget(label);
    return label;
}

// "3 skipped" or "1 failed" in `ink`, then one small line per file.
void addGroup(QVBoxLayout *layout, const QString &heading, const QStringList &lines, Ink ink,
              const QString &name)
{
    // An empty list adds nothing, not even its heading, so "0 failed" never appears.
    if (lines.isEmpty())
        return;
    layout->addSpacing(12);
    // Object names come from `name`: "skipped" gives "skippedHeading" and "skippedLines".
    addLabel(layout, heading, textFont(14, 600), name + u"Heading"_s, ink);
    layout->addSpacing(4);
    addLabel(layout, lines.join(u'\n'), textFont(12), name + u"Lines"_s, Ink::muted);
}

} // namespace

QFuture<void> ImportSummaryDialog::show(QWidget *context, const QList<ImportResult> &results)
{
    // The immediate int future is turned into a QFuture<void>. The queued answer's value is never
    // read.
    if (ModalAnswers::takeNext(ModalQuestion::importSummary))
        return answeredAtOnce(0).then([](int) {});
    auto *dialog = new ImportSummaryDialog(results);
    auto *overlay = new ModalOverlay(context, dialog, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"importSummaryDialog"_s);
    // Enter closes it, as it closes every other dialog with one answer.
    overlay->setInitialFocus(dialog->findChild<QPushButton *>(u"closeButton"_s));
    return overlay->openUntilClosed();
}

ImportSummaryDialog::ImportSummaryDialog(const QList<ImportResult> &results, QWidget *parent)
    : QWidget(parent)
{
    int imported = 0;
    int replaced = 0;
    QStringList noted;
    QStringList skipped;
    QStringList failed;
    for (const ImportResult &result : results) {
        // Replaced songs are counted among the imported ones. A result that is neither imported,
        // skipped nor failed is not counted anywhere.
        if (result.isImported()) {
            ++imported;
            replaced += result.replaced() ? 1 : 0;
            if (result.note())
                noted.append(result.displayName());
        } else if (result.isSkipped())
            skipped.append(result.displayName() + u" — "_s + *result.skipReason());
        else if (result.isFailed())
            failed.append(result.displayName() + u" — "_s + *result.error());
    }

    QVBoxLayout *layout = dialogColumn(this, u"importSummaryPanel"_s);
    addDialogTitle(layout, u"Import complete"_s, this);

    auto *content = new QWidget();
    content->setObjectName(u"importSummaryContent"_s);
    auto *lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    addLabel(lines, u"%1 imported"_s.arg(imported), textFont(16, 600), u"importedCount"_s);
    if (replaced > 0) {
        // Songs the library already had are overwritten: said, so nobody looks for a copy.
        lines->addSpacing(4);
        // For example, 5 imported with 2 replaced shows "3 new, 2 replaced".
        addLabel(lines, u"%1 new, %2 replaced"_s.arg(imported - replaced).arg(replaced),
                 textFont(12), u"replacedCount"_s, Ink::muted);
    }
    addGroup(lines, u"%1 read as Windows-1252"_s.arg(noted.size()), noted, Ink::inkSoft,
             u"noted"_s);
    addGroup(lines, u"%1 skipped"_s.arg(skipped.size()), skipped, Ink::star, u"skipped"_s);
    addGroup(lines, u"%1 failed"_s.arg(failed.size()), failed, Ink::error, u"failed"_s);
    lines->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"importSummaryScroll"_s);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setProperty(roles::property, QString::fromLatin1(roles::seeThrough));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumSize(maxContentSide, maxContentSide);
    content->adjustSize();
    // The minimum size follows the content's size hint, clamped: the height is at most 480, and
    // the width lies between 280 and 480, so a hint 200 wide gives 280. A short summary therefore
    // shows without a scroll bar.
    scroll->setMinimumHeight(qMin(maxContentSide, content->sizeHint().height()));
    scroll->setMinimumWidth(qMin(maxContentSide, qMax(280, content->sizeHint().width())));
    layout->addWidget(scroll);

    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    auto *close = dialogButton(u"Close"_s, u"closeButton"_s, roles::textButton, this);
    close->setDefault(true);
    close->setAutoDefault(true);
    actions->addWidget(close);
    layout->addLayout(actions);
    // When no overlay encloses the panel, a click on "Close" does nothing.
    connect(close, &QPushButton::clicked, this, [this] {
        if (ModalOverlay *overlay = ModalOverlay::enclosing(this))
            overlay->finish(true);
    });
}

} // namespace mirl

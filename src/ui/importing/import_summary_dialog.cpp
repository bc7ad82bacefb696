#include "ui/importing/import_summary_dialog.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/modal_answers.h"
#include "ui/common/modal_overlay.h"
#include "ui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int maxContentSide = 480;

QLabel *addLabel(QVBoxLayout *layout, const QString &text, const QFont &font, const QString &name,
                 const QColor &color = {})
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (color.isValid())
        label->setStyleSheet(u"color: %1;"_s.arg(color.name(QColor::HexArgb)));
    layout->addWidget(label);
    return label;
}

// "3 skipped" or "1 failed" in `color`, then one small line per file.
void addGroup(QVBoxLayout *layout, const QString &heading, const QStringList &lines,
              const QColor &color, const QString &name, const MirlPalette &palette)
{
    if (lines.isEmpty())
        return;
    layout->addSpacing(12);
    addLabel(layout, heading, textFont(14, 600), name + u"Heading"_s, color);
    layout->addSpacing(4);
    const TextStyle small = textStyle(TextRole::bodySmall, palette);
    addLabel(layout, lines.join(u'\n'), small.font(), name + u"Lines"_s, small.color);
}

} // namespace

QFuture<void> ImportSummaryDialog::show(QWidget *context, const QList<ImportResult> &results)
{
    if (ModalAnswers::takeNext())
        return answeredAtOnce(0).then([](int) {});
    auto *dialog = new ImportSummaryDialog(results);
    auto *overlay = new ModalOverlay(context, dialog, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"importSummaryDialog"_s);
    // Enter closes it, as it closes every other dialog with one answer.
    overlay->setInitialFocus(dialog->findChild<QPushButton *>(u"closeButton"_s));
    return overlay->openForAnswer<int>([](const QVariant &) { return 0; }).then([](int) {});
}

ImportSummaryDialog::ImportSummaryDialog(const QList<ImportResult> &results, QWidget *parent)
    : QWidget(parent)
{
    const MirlPalette palette = MirlPalette::of(parent);

    int imported = 0;
    int replaced = 0;
    QStringList noted;
    QStringList skipped;
    QStringList failed;
    for (const ImportResult &result : results) {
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
        const TextStyle body = textStyle(TextRole::bodySmall, palette);
        addLabel(lines, u"%1 new, %2 replaced"_s.arg(imported - replaced).arg(replaced),
                 body.font(), u"replacedCount"_s, body.color);
    }
    addGroup(lines, u"%1 read as Windows-1252"_s.arg(noted.size()), noted, palette.inkSoft,
             u"noted"_s, palette);
    addGroup(lines, u"%1 skipped"_s.arg(skipped.size()), skipped, palette.star, u"skipped"_s,
             palette);
    addGroup(lines, u"%1 failed"_s.arg(failed.size()), failed, AppTheme::errorColor(), u"failed"_s,
             palette);
    lines->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"importSummaryScroll"_s);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumSize(maxContentSide, maxContentSide);
    content->adjustSize();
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
    connect(close, &QPushButton::clicked, this, [this] {
        if (ModalOverlay *overlay = ModalOverlay::enclosing(this))
            overlay->finish(true);
    });
}

} // namespace mirl

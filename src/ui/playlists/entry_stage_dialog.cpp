/*
 * Builds the panel for the stage settings of one set-list entry and shows it in a ModalOverlay
 * that answers through a future. The panel's two combo boxes and note field start from `current`.
 * In each box, index 0 means the song's own value and carries no item data. Save finishes the
 * overlay with stage() wrapped in a QVariant, and Cancel finishes it with an empty QVariant.
 * stageFrom then turns the answer into an EntryStage, or into nullopt when the QVariant does not
 * hold one.
 */
#include "ui/playlists/entry_stage_dialog.h"

#include "ui/dialogs/dialog_parts.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/theme/app_theme.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

constexpr int contentWidth = 340;

std::optional<EntryStage> stageFrom(const QVariant &answer)
{
    // An empty QVariant, which Cancel sends, cannot convert, so it becomes nullopt.
    if (!answer.canConvert<EntryStage>())
        return std::nullopt;
    return answer.value<EntryStage>();
}

QString signedNumber(int value)
{
    // Gives 3 as "+3" and -2 as "-2".
    return value > 0 ? u"+"_s + QString::number(value) : QString::number(value);
}

} // namespace

EntryStagePanel::EntryStagePanel(const QString &songTitle, const std::optional<QString> &songKey,
                                 const EntryStage &current, QWidget *parent)
    : QWidget(parent),
      m_transpose(new QComboBox(this)),
      m_capo(new QComboBox(this)),
      m_note(new QPlainTextEdit(this))
{
    QVBoxLayout *layout = dialogColumn(this, u"dialogPanel"_s);
    addDialogTitle(layout, songTitle, this);

    auto *hint = new QLabel(u"For this set list only: the song's own key and capo stay as they "
                            u"are."_s,
                            this);
    hint->setObjectName(u"stageHint"_s);
    hint->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    hint->setFont(textFont(12));
    hint->setWordWrap(true);
    hint->setFixedWidth(contentWidth);
    layout->addWidget(hint);

    // The first item of each box keeps the song's own value.
    m_transpose->setObjectName(u"stageTransposeBox"_s);
    m_transpose->addItem(u"Song's own"_s);
    for (int semitones = EntryStage::minTranspose; semitones <= EntryStage::maxTranspose;
         ++semitones) {
        const QString played = playedKeyText(songKey, EntryStage { semitones, {}, {} });
        QString text = semitones == 0 ? u"0"_s : signedNumber(semitones);
        // The played-key text is appended only when the song's key is known, the shift is not zero
        // and the text contains an arrow.
        if (songKey && semitones != 0 && played.contains(u"→"_s))
            text += u"  ("_s + played + u")"_s;
        // The item data holds the semitone count that stage() reads back, while the "Song's own"
        // item has none.
        m_transpose->addItem(text, semitones);
    }
    m_transpose->setCurrentIndex(current.transpose ? m_transpose->findData(*current.transpose) : 0);

    m_capo->setObjectName(u"stageCapoBox"_s);
    m_capo->addItem(u"Song's own"_s);
    // "No capo" stores 0, which makes it a real override, unlike "Song's own" above it, which
    // stores nothing.
    m_capo->addItem(u"No capo"_s, 0);
    for (int fret = 1; fret <= EntryStage::maxCapo; ++fret)
        m_capo->addItem(u"Capo "_s + QString::number(fret), fret);
    m_capo->setCurrentIndex(current.capo ? m_capo->findData(*current.capo) : 0);

    m_note->setObjectName(u"stageNoteField"_s);
    m_note->setPlaceholderText(u"Start with the chorus, segue…"_s);
    // Tab moves focus to the next control instead of inserting a tab into the note.
    m_note->setTabChangesFocus(true);
    m_note->setFixedHeight(84);
    // A missing note shows as an empty field.
    m_note->setPlainText(current.note.value_or(QString()));

    auto *form = new QFormLayout();
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(10);
    form->addRow(u"Transpose"_s, m_transpose);
    form->addRow(u"Capo"_s, m_capo);
    form->addRow(u"Note"_s, m_note);
    auto *formBox = new QWidget(this);
    formBox->setFixedWidth(contentWidth);
    formBox->setLayout(form);
    layout->addWidget(formBox);

    const auto [cancel, save] = addDialogActions(layout, u"Save"_s, u"saveButton"_s, this);
    connect(cancel, &QPushButton::clicked, this, &EntryStagePanel::cancelRequested);
    connect(save, &QPushButton::clicked, this, &EntryStagePanel::saveRequested);
}

EntryStage EntryStagePanel::stage() const
{
    EntryStage stage;
    // The index is checked rather than the data, because an item without data would convert to 0
    // and look like an explicit 0.
    if (m_transpose->currentIndex() > 0)
        stage.transpose = m_transpose->currentData().toInt();
    if (m_capo->currentIndex() > 0)
        stage.capo = m_capo->currentData().toInt();
    // The note is always set, even when empty, and normalized() has the last word on the result.
    stage.note = m_note->toPlainText();
    return stage.normalized();
}

QFuture<std::optional<EntryStage>> editEntryStage(QWidget *context, const QString &songTitle,
                                                  const std::optional<QString> &songKey,
                                                  const EntryStage &current)
{
    auto *panel = new EntryStagePanel(songTitle, songKey, current);
    auto *overlay = new ModalOverlay(context, panel, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"entryStageDialog"_s);
    // Keyboard focus starts on the transpose box.
    overlay->setInitialFocus(panel->transposeBox());
    QObject::connect(panel, &EntryStagePanel::cancelRequested, overlay,
                     [overlay] { overlay->finish({}); });
    QObject::connect(panel, &EntryStagePanel::saveRequested, overlay,
                     [overlay, panel] { overlay->finish(QVariant::fromValue(panel->stage())); });
    // stageFrom converts the overlay's QVariant answer into the optional that the future carries.
    return overlay->openForAnswer<std::optional<EntryStage>>(stageFrom);
}

} // namespace mirl

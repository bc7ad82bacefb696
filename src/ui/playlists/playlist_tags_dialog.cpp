/*
 * Builds the "Playlist tags" panel and runs it as a centred modal overlay. The working list lives
 * in m_working. Each change to it, and each keystroke in the field, calls refresh, which rebuilds
 * both the removable chips and the suggestion chips. editPlaylistTags either takes a queued test
 * answer or opens the overlay. The overlay's answer goes through tagsFrom: Save finishes with
 * tagsToSave() and Cancel with an invalid variant.
 */
#include "ui/playlists/playlist_tags_dialog.h"

#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/modal_answers.h"
#include "ui/navigation/modal_overlay.h"
#include "ui/playlists/flow_layout.h"
#include "ui/playlists/playlist_tags.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// The width of the content column. The scroll area is 16 px wider to leave room for its vertical
// scroll bar.
constexpr int contentWidth = 360;

QToolButton *makeChip(const QString &text, QWidget *parent)
{
    auto *chip = new QToolButton(parent);
    // The role property lets the style sheet draw the button as a chip.
    chip->setProperty(roles::property, QString::fromLatin1(roles::chip));
    chip->setText(text);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFont(textFont(13, 500));
    return chip;
}

// An invalid variant, such as the one Cancel finishes with, becomes "no answer". Any valid variant
// is read as a string list.
std::optional<QStringList> tagsFrom(const QVariant &answer)
{
    if (!answer.isValid())
        return std::nullopt;
    return answer.toStringList();
}

} // namespace

PlaylistTagsPanel::PlaylistTagsPanel(const QStringList &current, const QStringList &allNames,
                                     QWidget *parent)
    : QWidget(parent),
      m_working(current),
      m_allNames(allNames),
      m_field(new QLineEdit(this)),
      m_chips(new QWidget(this)),
      m_chipsLayout(new FlowLayout(m_chips, 6)),
      m_suggestionsHeading(new QLabel(u"Existing tags"_s, this)),
      m_suggestions(new QWidget(this)),
      m_suggestionsLayout(new FlowLayout(m_suggestions, 6))
{
    // Each FlowLayout above is installed on its container with 6 px spacing.
    QVBoxLayout *layout = dialogColumn(this, u"dialogPanel"_s);
    addDialogTitle(layout, u"Playlist tags"_s, this);

    // body has no parent until setWidget below hands it to the scroll area.
    auto *body = new QWidget();
    body->setFixedWidth(contentWidth);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(12);

    auto *note = new QLabel(
        u"Songs in this playlist show up under these tags in the Library filter."_s, body);
    note->setObjectName(u"tagsNote"_s);
    note->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    note->setFont(textFont(12));
    note->setWordWrap(true);
    bodyLayout->addWidget(note);

    auto *fieldRow = new QHBoxLayout();
    fieldRow->setSpacing(4);
    // Widgets created in the initialiser list with this as parent are moved into body, so they
    // scroll with the rest of the column.
    m_field->setParent(body);
    m_field->setObjectName(u"tagField"_s);
    m_field->setPlaceholderText(u"Add a tag"_s);
    m_field->setFont(textFont(14));
    fieldRow->addWidget(m_field, 1);
    auto *add = new IconButton(u"add"_s, body);
    add->setObjectName(u"addTagButton"_s);
    add->setToolTip(u"Add tag"_s);
    fieldRow->addWidget(add);
    bodyLayout->addLayout(fieldRow);

    m_chips->setParent(body);
    m_chips->setObjectName(u"workingTags"_s);
    bodyLayout->addWidget(m_chips);

    m_suggestionsHeading->setParent(body);
    m_suggestionsHeading->setObjectName(u"suggestionsHeading"_s);
    m_suggestionsHeading->setFont(textFont(12, 600));
    m_suggestionsHeading->setProperty(roles::property, QString::fromLatin1(roles::emptyStateText));
    bodyLayout->addWidget(m_suggestionsHeading);
    m_suggestions->setParent(body);
    m_suggestions->setObjectName(u"suggestedTags"_s);
    bodyLayout->addWidget(m_suggestions);
    bodyLayout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    // The dialog's surface shows through.
    scroll->setProperty(roles::property, QString::fromLatin1(roles::seeThrough));
    scroll->setFixedWidth(contentWidth + 16);
    scroll->setMinimumHeight(200);
    layout->addWidget(scroll, 1);

    const auto [cancel, save] = addDialogActions(layout, u"Save"_s, u"saveButton"_s, this);

    // Enter and the plus button take the same path. Every text change re-filters the suggestions.
    connect(add, &QToolButton::clicked, this, &PlaylistTagsPanel::addFromField);
    connect(m_field, &QLineEdit::returnPressed, this, &PlaylistTagsPanel::addFromField);
    connect(m_field, &QLineEdit::textChanged, this, &PlaylistTagsPanel::refresh);
    connect(cancel, &QPushButton::clicked, this, &PlaylistTagsPanel::cancelRequested);
    connect(save, &QPushButton::clicked, this, &PlaylistTagsPanel::saveRequested);
    // The first refresh shows the chips of the current tags before any edit.
    refresh();
}

void PlaylistTagsPanel::addFromField()
{
    addText(m_field->text());
}

QStringList PlaylistTagsPanel::tagsToSave()
{
    // Text left in the field is added before saving, so a tag typed but not yet entered is kept.
    // This changes m_working, and a blank field leaves the list as it was.
    if (!m_field->text().trimmed().isEmpty())
        playlist_tags::addTag(m_working, m_allNames, m_field->text());
    return m_working;
}

void PlaylistTagsPanel::addText(const QString &text)
{
    // The field is cleared even when addTag refused the text as blank or a duplicate.
    playlist_tags::addTag(m_working, m_allNames, text);
    // Emptied and focused again whether or not anything was added.
    m_field->clear();
    m_field->setFocus();
    refresh();
}

void PlaylistTagsPanel::refresh()
{
    // Both flows are rebuilt from scratch on every refresh.
    m_chipsLayout->clear();
    for (const QString &tag : std::as_const(m_working)) {
        QToolButton *chip = makeChip(tag, m_chips);
        chip->setObjectName(u"tagChip"_s);
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The cross sits after the text.
        chip->setLayoutDirection(Qt::RightToLeft);
        chip->setIcon(icons::icon(u"close"_s, MirlPalette::of(this).inkSoft, 16));
        chip->setToolTip(u"Remove "_s + tag);
        // The tag is captured by value. removeOne drops the first equal entry, then refresh
        // redraws the chips.
        connect(chip, &QToolButton::clicked, this, [this, tag] {
            m_working.removeOne(tag);
            refresh();
        });
        m_chipsLayout->addWidget(chip);
        chip->show();
    }
    // The chip area is hidden when the working list is empty.
    m_chips->setVisible(!m_working.isEmpty());

    m_suggestionsLayout->clear();
    // Suggestions use the default limit of 12 and the live field text.
    const QStringList offered = playlist_tags::suggestions(m_allNames, m_working, m_field->text());
    for (const QString &name : offered) {
        QToolButton *chip = makeChip(name, m_suggestions);
        chip->setObjectName(u"suggestionChip"_s);
        // A suggestion goes through addText, so clicking it also clears the field and focuses it
        // again.
        connect(chip, &QToolButton::clicked, this, [this, name] { addText(name); });
        m_suggestionsLayout->addWidget(chip);
        chip->show();
    }
    m_suggestionsHeading->setVisible(!offered.isEmpty());
    m_suggestions->setVisible(!offered.isEmpty());
}

QFuture<std::optional<QStringList>> editPlaylistTags(QWidget *context, const QStringList &current,
                                                     const QStringList &allNames)
{
    // A queued answer for this question returns at once, without any overlay being shown.
    if (const auto answer = ModalAnswers::takeNext(ModalQuestion::playlistTags))
        return answeredAtOnce(tagsFrom(*answer));

    auto *panel = new PlaylistTagsPanel(current, allNames);
    auto *overlay = new ModalOverlay(context, panel, ModalOverlay::Placement::centre);
    overlay->setObjectName(u"tagsDialog"_s);
    overlay->setInitialFocus(panel->field());
    // An empty QVariant is invalid, so tagsFrom turns Cancel into nullopt.
    QObject::connect(panel, &PlaylistTagsPanel::cancelRequested, overlay,
                     [overlay] { overlay->finish({}); });
    QObject::connect(panel, &PlaylistTagsPanel::saveRequested, overlay,
                     [overlay, panel] { overlay->finish(panel->tagsToSave()); });
    // The overlay's final answer is converted by tagsFrom into the returned future's value.
    return overlay->openForAnswer<std::optional<QStringList>>(tagsFrom);
}

} // namespace mirl

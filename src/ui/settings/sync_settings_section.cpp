/*
 * Builds the sync rows of the settings sheet and keeps them in step with the SyncService. The
 * constructor makes every row once and wires it: the folder row only raises chooseFolderRequested,
 * "Sync now" and "Turn sync off" call the service, and the name field commits when editing
 * finishes. sync() reapplies the service's state at construction and on every stateChanged,
 * showing the state line and the two action rows only while sync is on. recolour() tints the two
 * secondary labels and runs again on style or palette changes.
 */
#include "ui/settings/sync_settings_section.h"

#include "state/sync_service.h"
#include "ui/settings/settings_rows.h"
#include "ui/theme/mirl_palette.h"
#include "ui/theme/text_roles.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mirl {

namespace {

// Horizontal padding shared by the state line, the name label and the name field, so their left
// and right edges line up.
constexpr int rowPadding = 20;

} // namespace

SyncSettingsSection::SyncSettingsSection(SyncService &service, QWidget *parent)
    : QWidget(parent), m_sync(service)
{
    setObjectName(u"syncSettings"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new SectionHeading(u"Sync between computers"_s, this));

    // Created with an empty subtitle; sync() fills it in before the section is shown.
    m_folderRow = new EntryRow(u"sync"_s, u"Sync folder…"_s, QString(), this);
    m_folderRow->setObjectName(u"syncFolderEntry"_s);
    connect(m_folderRow, &EntryRow::clicked, this, &SyncSettingsSection::chooseFolderRequested);
    layout->addWidget(m_folderRow);

    m_stateLine = new QLabel(this);
    m_stateLine->setObjectName(u"syncStateLine"_s);
    m_stateLine->setWordWrap(true);
    m_stateLine->setFont(textFont(13));
    // Under the folder row's text, past its icon.
    m_stateLine->setContentsMargins(rowPadding + 44, 0, rowPadding, 8);
    layout->addWidget(m_stateLine);

    m_syncNowRow = new EntryRow(u"refresh"_s, u"Sync now"_s,
                                u"Look for changes from the other computers"_s, this);
    m_syncNowRow->setObjectName(u"syncNowEntry"_s);
    connect(m_syncNowRow, &EntryRow::clicked, &m_sync, &SyncService::syncNow);
    layout->addWidget(m_syncNowRow);

    m_offRow = new EntryRow(u"sync_disabled"_s, u"Turn sync off"_s,
                            u"This computer's songs stay as they are"_s, this);
    m_offRow->setObjectName(u"syncOffEntry"_s);
    // An empty folder turns sync off; the rows hide when sync() next runs and finds the service
    // off.
    connect(m_offRow, &EntryRow::clicked, this, [this] { m_sync.setFolder({}); });
    layout->addWidget(m_offRow);

    m_nameLabel = new QLabel(u"This computer's name, as the others show it"_s, this);
    m_nameLabel->setFont(textFont(13));
    m_nameLabel->setContentsMargins(rowPadding, 10, rowPadding, 4);
    layout->addWidget(m_nameLabel);
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(u"syncDeviceNameField"_s);
    // The default name shows as a hint only while the field is empty.
    m_nameField->setPlaceholderText(SyncService::defaultDeviceName());
    m_nameField->setText(m_sync.deviceName());
    // editingFinished fires on Enter or when the field loses focus, so the name is stored once per
    // edit, not on every keystroke.
    connect(m_nameField, &QLineEdit::editingFinished, this, &SyncSettingsSection::commitDeviceName);
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(rowPadding, 0, rowPadding, 8);
    nameRow->addWidget(m_nameField);
    layout->addLayout(nameRow);

    connect(&m_sync, &SyncService::stateChanged, this, &SyncSettingsSection::sync);
    // Colours first, then sync(), so the rows start from the service's current state rather than
    // the blank texts set above.
    recolour();
    sync();
}

void SyncSettingsSection::sync()
{
    const bool on = m_sync.isOn();
    m_folderRow->setSubtitle(on ? QDir::toNativeSeparators(m_sync.folder())
                                : u"Off: choose a folder that a sync program keeps the same on "
                                  u"your computers"_s);
    m_stateLine->setText(m_sync.stateLine());
    m_stateLine->setVisible(on);
    m_syncNowRow->setVisible(on);
    m_offRow->setVisible(on);
    // Refreshed from the service only when the field is unfocused and differs, so a stateChanged
    // arriving while the user types does not overwrite the edit.
    if (!m_nameField->hasFocus() && m_nameField->text() != m_sync.deviceName())
        m_nameField->setText(m_sync.deviceName());
}

void SyncSettingsSection::commitDeviceName()
{
    m_sync.setDeviceName(m_nameField->text());
    // Read back from the service after storing, so the field shows the name the service kept
    // rather than the raw text typed.
    m_nameField->setText(m_sync.deviceName());
}

void SyncSettingsSection::changeEvent(QEvent *event)
{
    // The soft ink is set in each label's own palette, which a later style or palette change does
    // not update by itself, so it is read again here.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        recolour();
    QWidget::changeEvent(event);
}

void SyncSettingsSection::recolour()
{
    // Each label gets a copy of its palette with only WindowText replaced by the theme's inkSoft.
    for (QLabel *label : { m_stateLine, m_nameLabel }) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, MirlPalette::of(this).inkSoft);
        label->setPalette(colours);
    }
}

} // namespace mirl

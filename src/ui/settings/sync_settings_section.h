#pragma once

// The sync rows of the settings sheet: "Sync folder…" with the state line under it ("Synced
// 2 min ago · 3 devices", "Syncing…" or the last error), "Sync now" and "Turn sync off" while
// sync is on, and the name this computer shows to the others.

#include <QWidget>

class QLabel;
class QLineEdit;

namespace mirl {

class EntryRow;
class SyncService;

class SyncSettingsSection : public QWidget
{
    Q_OBJECT

public:
    explicit SyncSettingsSection(SyncService &service, QWidget *parent = nullptr);

signals:
    // The user asked to choose the folder; the sheet closes and the picker opens.
    void chooseFolderRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void sync();
    void commitDeviceName();
    void recolour();

    SyncService &m_sync;
    EntryRow *m_folderRow = nullptr;
    QLabel *m_stateLine = nullptr;
    EntryRow *m_syncNowRow = nullptr;
    EntryRow *m_offRow = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameField = nullptr;
};

} // namespace mirl

#pragma once

#include <QFuture>
#include <QWidget>

#include <optional>

namespace mirl {

class SyncService;
class ThemeVariantNotifier;

// What the settings sheet closes with when the user picks one of its entries.
enum class SettingsAction { backUp, restore, help, about, pedalKeys, chooseSyncFolder };

// The content of the settings sheet: the theme variants with their previews, then the library
// entries (back up, restore), the stage entry (pedal keys) and the help entries (shortcuts,
// about). Choosing a variant sets it and closes the sheet with nothing; an entry closes it with
// its action.
class SettingsSheet : public QWidget
{
    Q_OBJECT

public:
    // Without a sync service the sheet has no sync rows.
    explicit SettingsSheet(ThemeVariantNotifier &theme, SyncService *sync = nullptr,
                           QWidget *parent = nullptr);

    QSize sizeHint() const override;

private:
    void chooseVariant(int variant);
    void close(SettingsAction action);

    ThemeVariantNotifier &m_theme;
    QWidget *m_content = nullptr;
};

// Opens the settings sheet as a modal bottom sheet over the window of `context`, free to take
// its full height. Finishes with the chosen entry's action, or none when the sheet closed any
// other way (a theme chosen, Escape, a click above it). A test queues the answer as the
// action's int value in ModalAnswers.
QFuture<std::optional<SettingsAction>>
showSettingsSheet(QWidget *context, ThemeVariantNotifier &theme, SyncService *sync = nullptr);

} // namespace mirl

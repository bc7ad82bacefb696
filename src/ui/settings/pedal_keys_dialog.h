#pragma once

#include <QKeyCombination>
#include <QWidget>

#include <optional>

class QLabel;

namespace mirl {

class StageSettingsNotifier;

// Teaches the app the keys a page-turner pedal sends, in a dialog over the window of
// `context`: "Press your pedal's next key…", then its previous key; both are stored and turn
// pages from then on, beside the usual keys. "Reset" goes back to the usual keys alone;
// "Cancel" and Escape keep what was taught before.
void teachPedalKeys(QWidget *context, StageSettingsNotifier &stage);

// The dialog's panel: it takes every key pressed while it has the focus, Tab, Enter and Space
// included, since a pedal may send any of them.
class PedalKeysPanel : public QWidget
{
    Q_OBJECT

public:
    PedalKeysPanel(std::optional<QKeyCombination> next, std::optional<QKeyCombination> previous,
                   QWidget *parent = nullptr);

    QString prompt() const;

signals:
    void taught(QKeyCombination next, QKeyCombination previous);
    void resetRequested();
    void cancelRequested();

protected:
    bool event(QEvent *event) override;

private:
    void take(QKeyCombination key);

    QLabel *m_prompt;
    QLabel *m_current;
    std::optional<QKeyCombination> m_next;
};

} // namespace mirl

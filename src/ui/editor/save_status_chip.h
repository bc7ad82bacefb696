#pragma once

#include "ui/theme/mirl_palette.h"

#include <QString>
#include <QWidget>

namespace mirl {

// Whether the editor's text is stored and, when not, why. In the order the chip lists them.
enum class SaveStatus { unsaved, saving, saved, needsTitle, empty, invalidKey, example };

// The chip's words for a status ("Saved", "Needs title", ...).
QString saveStatusText(SaveStatus status);

// The pill in the editor's bar that shows the save status: an icon and a word in the status
// colour, on that colour at 10 % opacity.
class SaveStatusChip : public QWidget
{
    Q_OBJECT

public:
    explicit SaveStatusChip(QWidget *parent = nullptr);

    void setStatus(SaveStatus status);
    SaveStatus status() const { return m_status; }
    QString text() const { return saveStatusText(m_status); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SaveStatus m_status = SaveStatus::saved;
};

} // namespace mirl

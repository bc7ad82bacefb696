#pragma once

#include <QWidget>

namespace mirl {

class IconButton;

// The set list's note for the song, over the top of the sheet ("start with the chorus"): drawn
// like an annotation on the sheet, in the muted colour beside a thin accent rule, with a cross
// that puts it away for this visit.
class StageNoteBanner : public QWidget
{
    Q_OBJECT

public:
    explicit StageNoteBanner(QWidget *parent = nullptr);

    void setNote(const QString &note);
    const QString &note() const { return m_note; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect textRect(int width) const;

    QString m_note;
    QFont m_font;
    IconButton *m_dismiss;
};

} // namespace mirl

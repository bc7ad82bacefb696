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
    // Room kept free at the right edge (the Exit pill of full screen sits there).
    void setRightInset(int inset);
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
    void placeDismiss();

    QString m_note;
    QFont m_font;
    IconButton *m_dismiss;
    int m_rightInset = 0;
};

} // namespace mirl

#pragma once

#include <QToolButton>

class QAbstractItemView;

namespace mirl {

// The round accent button floating over the bottom-right corner of a screen (56 across, a
// white icon of 24). It follows its parent's size to stay in the corner.
class FloatingButton : public QToolButton
{
    Q_OBJECT

public:
    FloatingButton(const QString &iconName, QWidget *screen);

    void setIconName(const QString &name);
    // Lets `list`, which lies under the button's corner, scroll its last row up above the
    // button, so the button never has to cover a row for good.
    void keepClearOf(QAbstractItemView *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void leaveRoomBelowLastRow(QAbstractItemView *list);
    void refreshIcon();

    QString m_iconName;
};

} // namespace mirl

#pragma once

#include <QScrollArea>
#include <QWidget>

#include <memory>

namespace mirl::test {

// A page 1000 high in a scroll area whose viewport is 300 by 200: what the song screen's page
// scrolls in, without a song.
struct PageTestArea
{
    PageTestArea()
    {
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidgetResizable(false);
        auto *page = new QWidget();
        page->resize(300, 1000);
        area->setWidget(page);
        area->resize(300, 200);
        area->show();
    }

    std::unique_ptr<QScrollArea> area = std::make_unique<QScrollArea>();
    bool laidOut = true;
};

} // namespace mirl::test

/*
 * Paints the standby screen: the background grey, then each standby slot's non-null picture at its
 * layout corner, later slots over earlier ones.
 */
#include "StandbyScreen.h"

#include <QPainter>

QImage ComposeStandbyScreen(const std::array<QImage, SlotCount>& pictures) {
    QImage screen(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
    screen.fill(StandbyBackground);
    QPainter painter(&screen);
    for (int slot : StandbySlots) {
        const QImage& picture = pictures[slot];
        if (!picture.isNull())
            painter.drawImage(SlotLayouts[slot].x, SlotLayouts[slot].y, picture);
    }
    return screen;
}

/*
 * Builds the colour theme the screen tests run on: each slot gets a solid picture in its own
 * colour from SlotColour, sized to the rectangle NominalRect finds in ScreenLayers.
 * FillWithColours fills every slot except melody slots, and ColourAnimation makes one solid frame
 * per given colour for tests that want motion.
 */
#include "ScreenTheme.h"

namespace test {

QRgb SlotColour(int slot) {
    // Red rises by 5 and green falls by 4 per slot, and blue steps by 53 modulo 256. For example,
    // slot 0 gives (40, 200, 0) and slot 1 gives (45, 196, 53).
    return qRgb(40 + slot * 5, 200 - slot * 4, slot * 53 % 256);
}

QImage Solid(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Screens are searched in order, and within each screen the first Element layer bound to the slot
// wins. A slot that no screen shows gets a default-constructed ScreenRect.
ScreenRect NominalRect(int slot) {
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        for (const ScreenLayer& layer : ScreenLayers(screen))
            if (layer.kind == LayerKind::Element && layer.slot == slot)
                return layer.rect;
    return {};
}

void FillWithColours(ScreenCompositor& compositor) {
    for (int slot = 0; slot < SlotCount; ++slot) {
        // Melody slots hold sound, not pictures, so they get no media here.
        if (SlotLayouts[slot].kind == skMelody)
            continue;
        const ScreenRect rect = NominalRect(slot);
        compositor.SetSlotMedia(slot, StillMedia(Solid(rect.width, rect.height, SlotColour(slot))));
    }
}

SlotMedia ColourAnimation(int width, int height, const std::vector<QRgb>& colours,
                          const std::vector<int>& delays) {
    std::vector<QImage> frames;
    for (QRgb colour : colours)
        frames.push_back(Solid(width, height, colour));
    return AnimatedMedia(std::move(frames), delays);
}

} // namespace test

#pragma once
// What one operation on the theme document changed, so that a view redraws that and no more.

#include "ThemeDocument.h"

struct DocumentChange {
    enum class Kind {
        Slot,   // one slot: the path its field shows, its staged files, its mark
        Text,   // one of the descriptive texts
        Scheme, // the colour scheme: the check box, the picked file, its staged copy
        Whole,  // anything at all: a new or opened theme, a build that forgot the staged files
    };

    Kind kind = Kind::Whole;
    int slot = -1;                              // for Slot
    MetadataField field = MetadataField::Title; // for Text

    static DocumentChange OfSlot(int slot) { return {Kind::Slot, slot}; }
    static DocumentChange OfText(MetadataField field) { return {Kind::Text, -1, field}; }
    static DocumentChange OfScheme() { return {Kind::Scheme}; }
    static DocumentChange OfWhole() { return {Kind::Whole}; }

    /// Whether a view showing the slot has to redraw it.
    bool CoversSlot(int n) const {
        return kind == Kind::Whole || (kind == Kind::Slot && slot == n);
    }
    bool CoversText(MetadataField f) const {
        return kind == Kind::Whole || (kind == Kind::Text && field == f);
    }
    bool CoversScheme() const { return kind == Kind::Whole || kind == Kind::Scheme; }

    bool operator==(const DocumentChange&) const = default;
};

#pragma once
// Small icons of the tool buttons and menu entries, drawn in code.

#include <QIcon>

enum class TActionIcon {
    None, // no icon
    Back,
    ViewType,
    FolderView,
    InfoView,
    NewFolder,
    Mirror,
    Flip,
    RotateLeft,
    RotateRight,
    Lossless,
    Marker,
    Refresh,
    Fit,
    ActualSize,
    Previous,
    Next,
    Check,
    Copy,
};

// An empty icon for None.
QIcon ActionIcon(TActionIcon kind);

#pragma once
// The commands of the picture menus ("飛び判定", "チャンネル", "画像処理") and
// the entries that serve only the picture view, as one table: the action that
// shows each, what it runs, and when it is enabled. The window connects these
// entries from the table, and every place that enables them reads it
// (TForm1::UpdatePictureCommands).

#include <span>

class QAction;
class TForm1;
struct TMainActions;

struct TPictureCommand {
    // The entry: an action of the window's action holder.
    QAction* TMainActions::*entry;
    // What choosing it runs; null for a submenu or an entry that runs another action.
    void (*run)(TForm1& window);
    // In the picture view, only while a picture shows (not after a failed load).
    bool needsPicture;
    // In the picture view, only while the picture is 24-bit.
    bool needs24Bit;
    // Also while the file views show; otherwise in the picture view only.
    bool whileBrowsing;
    // Only while the current file is a JPEG file, in either view.
    bool jpegOnly = false;
};

// What the enabling depends on.
struct TPictureCommandState {
    bool pictureMode = false;
    bool hasPicture = false;
    bool trueColour = false;
    bool jpeg = false;
};

// Every row, in the menus' order.
std::span<const TPictureCommand> PictureCommands();
bool PictureCommandEnabled(const TPictureCommand& command, const TPictureCommandState& state);

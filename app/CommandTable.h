#pragma once
// The window's commands as one table. Every entry of the main menu, the
// context menus and the tool bars is a row (app/CommandTable.cpp): its
// caption, keys, icon and tool-tip, whether it runs while a preview stands in
// for the photo, when it is enabled, and what it runs. Lists of places below
// the rows say where each row shows; TCommandActions (app/CommandActions.h)
// builds the menus and bars from them and enables every entry by its row.
//
// A new command is one row and one place:
//   { .name = "Sharpen", .caption = "シャープ(&S)", .enabled = TEnabled::Picture,
//     .run = [](const TCommandCall& c) { ... } },
//   { "Sharpen", 1 },   // among the image-processing menu's places

#include <QKeySequence>
#include <optional>
#include <span>
#include <string_view>

#include "app/ActionIcons.h"

class QAction;
class QMenu;
class QObject;
class QToolButton;
class TForm1;
struct TMainActions;

// What a row's handler is given.
struct TCommandCall {
    TForm1& window;
    // The entry that was chosen (a menu entry or a tool button's action): an
    // opening asked for through a control.
    QObject* control;
    // The row's number: a zoom's percentage, a view mode, a sort kind ...
    int tag;
};

// When an entry is enabled.
enum class TEnabled : unsigned char {
    Always,
    Browsing, // while the file views show
    PictureView, // while the picture view shows
    Picture, // while the picture view shows a picture (not after a failed load)
    TrueColour, // in the file views, and in the picture view while its picture is 24-bit
    Jpeg, // while the current file is a JPEG file, in either view
    CanUndo, // in the picture view, with a change of the picture to undo
    CanRedo, // in the picture view, with an undone change to make again
};

// What the enabling depends on.
struct TCommandState {
    bool pictureMode = false;
    bool hasPicture = false;
    bool trueColour = false;
    bool jpeg = false;
    bool canUndo = false;
    bool canRedo = false;
};

bool CommandEnabled(TEnabled rule, const TCommandState& state);

enum class TCheck : unsigned char {
    None,
    Off, // a check box, unchecked at first
    On, // a check box, checked at first
    Radio, // one of the neighbouring radio entries of its menu
    RadioOn, // the one of them checked at first
};

struct TCommand {
    // The design's name of the entry or of its handler; places name rows by it.
    const char* name;
    // The menu text, with its & accelerator.
    const char* caption;
    // Its keys, "Ctrl+Y; Ctrl+Shift+Z" (the first is shown in the menu).
    const char* keys = "";
    TActionIcon icon = TActionIcon::None;
    // A tool button's tool-tip.
    const char* hint = "";
    // Runs while a preview stands in for the photo; otherwise the photo is
    // waited for first, so the command works on the photo itself.
    bool onPreview = false;
    TEnabled enabled = TEnabled::Always;
    // What choosing it runs; for a submenu, what runs before it opens. Null: nothing.
    void (*run)(const TCommandCall& call) = nullptr;
    int tag = 0;
    TCheck check = TCheck::None;
    // The row is a submenu: the places after it one level deeper are its entries.
    bool submenu = false;
    // Where the window keeps the row's own entry (Actions->N5 ...), if anywhere.
    QAction* TMainActions::*keep = nullptr;
};

// One entry of a menu or a tool bar: { "N57", 1 } places row N57 one level
// down (inside the submenu above); the setters give the entry what differs
// from its row: TPlace("N5").Keys("").Icon(TActionIcon::Back).
struct TPlace {
    constexpr TPlace(const char* command, int depth = 0)
        : command(command)
        , depth(depth)
    {
    }
    // A row's name, or "-" for a separator.
    const char* command;
    // 0 in the menu or bar itself; n + 1 inside the submenu placed last at depth n.
    int depth = 0;
    // This entry's own caption, keys ("" for none), icon or enabling rule
    // instead of the row's: the entry is then one of its own that runs the row's entry.
    const char* caption = nullptr;
    const char* keys = nullptr;
    std::optional<TActionIcon> icon {};
    // This entry's own enabling rule instead of the row's.
    std::optional<TEnabled> enabled {};
    // Where the window keeps this entry, its submenu, or its tool button.
    QAction* TMainActions::*keep = nullptr;
    QMenu* TMainActions::*keepMenu = nullptr;
    QToolButton* TMainActions::*keepButton = nullptr;
    // A tool button's drop-down menu beside it.
    QMenu* TMainActions::*dropDown = nullptr;
    // The menu's default entry, drawn bold.
    bool isDefault = false;
    // Hidden until the window shows it.
    bool hidden = false;

    constexpr TPlace Caption(const char* text) const
    {
        return With([&](TPlace& p) { p.caption = text; });
    }
    constexpr TPlace Keys(const char* text) const
    {
        return With([&](TPlace& p) { p.keys = text; });
    }
    constexpr TPlace Icon(TActionIcon kind) const
    {
        return With([&](TPlace& p) { p.icon = kind; });
    }
    constexpr TPlace Enabled(TEnabled rule) const
    {
        return With([&](TPlace& p) { p.enabled = rule; });
    }
    constexpr TPlace Keep(QAction* TMainActions::*member) const
    {
        return With([&](TPlace& p) { p.keep = member; });
    }
    constexpr TPlace KeepMenu(QMenu* TMainActions::*member) const
    {
        return With([&](TPlace& p) { p.keepMenu = member; });
    }
    constexpr TPlace KeepButton(QToolButton* TMainActions::*member) const
    {
        return With([&](TPlace& p) { p.keepButton = member; });
    }
    constexpr TPlace DropDown(QMenu* TMainActions::*member) const
    {
        return With([&](TPlace& p) { p.dropDown = member; });
    }
    constexpr TPlace Default() const
    {
        return With([](TPlace& p) { p.isDefault = true; });
    }
    constexpr TPlace Hidden() const
    {
        return With([](TPlace& p) { p.hidden = true; });
    }
    // Whether the entry is one of its own rather than the row's.
    constexpr bool OwnEntry() const { return caption || keys || icon || enabled || keep; }

private:
    template <typename F> constexpr TPlace With(F&& change) const
    {
        TPlace copy = *this;
        change(copy);
        return copy;
    }
};

// Where a list of places goes.
enum class TBar : unsigned char {
    MainMenu,
    FilePopup, // files in the grid and the list (PopupMenu1)
    ViewTypePopup, // the view-type button's drop-down (PopupMenu2)
    PicturePopup, // the picture view (PopupMenu3)
    FolderPopup, // an empty part of the grid (PopupMenu4)
    RotatePopup, // the rotate-right buttons' drop-down
    ColumnPopup, // list column headers
    MainToolBar, // ToolBar3, beside the file views
    PictureToolBar, // PictTool, above the picture
};

struct TLayout {
    TBar bar;
    std::span<const TPlace> places;
};

// Every row, and the places of every menu and bar (the context menus before
// the main menu and the tool bars, which use them as drop-downs).
std::span<const TCommand> Commands();
std::span<const TLayout> Layouts();
// The row of that name; null when there is none.
const TCommand* FindCommand(std::string_view name);
// The tool bar's place of the file track bar.
inline constexpr const char* kFileTrackPlace = "FileTrack";

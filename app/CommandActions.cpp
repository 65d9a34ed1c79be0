/*
 * Turns the command table from Commands() and the place lists from Layouts() into the window's
 * QActions, menus and tool bars. The constructor first makes one own action per non-submenu row,
 * then builds every layout. A place either reuses its row's own action or gets a separate action
 * that forwards its trigger to it, so a plain command fired from any menu or button runs through
 * Run once. Enable later switches all these actions from a TCommandState. Rows are found by name,
 * and an unknown name or a bad depth throws std::logic_error during construction.
 */
#include "app/CommandActions.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <cstring>
#include <stdexcept>

#include "app/MainActions.h"
#include "app/MainForm.h"

namespace {

// Keys are looked up by the window itself (TForm1::MenuKeyLookup), so no
// entry's key reaches the toolkit's own shortcut handling, where equal keys
// of several menus would clash.
void SetKeys(QAction* action, const char* keys)
{
    action->setShortcuts(QKeySequence::listFromString(QString::fromUtf8(keys)));
    action->setShortcutContext(Qt::WidgetShortcut);
}

// An entry made from a row: caption, keys, icon, tool-tip, check and tag.
QAction* MakeAction(const TCommand& row, const char* caption, const char* keys, TActionIcon icon, QObject* parent)
{
    // The caption, keys and icon come from the caller so a place can override the row's values.
    // The hint, check state and tag always come from the row.
    auto* action = new QAction(QString::fromUtf8(caption), parent);
    SetKeys(action, keys);
    if (icon != TActionIcon::None)
        action->setIcon(ActionIcon(icon));
    // row.hint is dereferenced, so it must point to a string; an empty one leaves no tool-tip.
    if (*row.hint)
        action->setToolTip(QString::fromUtf8(row.hint));
    if (row.check != TCheck::None) {
        action->setCheckable(true);
        // Only On and RadioOn start checked.
        action->setChecked(row.check == TCheck::On || row.check == TCheck::RadioOn);
    }
    // The tag is kept as the action's data and is also what Run passes to the row's run function.
    action->setData(row.tag);
    return action;
}

bool IsRadio(const TCommand& row)
{
    return row.check == TCheck::Radio || row.check == TCheck::RadioOn;
}

// A place whose command is "-" is a separator and has no row.
bool IsSeparator(const TPlace& place)
{
    return std::strcmp(place.command, "-") == 0;
}

} // namespace

TCommandActions::TCommandActions(TForm1& window, TMainActions& actions, const TTargets& targets)
    : window_(window)
    , actions_(actions)
{
    // Row actions must exist before any layout is built, because the builders look up entries by
    // name and reuse their own actions.
    MakeRowActions();
    for (const TLayout& layout : Layouts())
        Build(layout, targets);
}

void TCommandActions::MakeRowActions()
{
    // Holds the group being filled. Any non-radio row resets it, so the rows Radio, RadioOn,
    // plain, Radio give one group of two, then a new group of one.
    QActionGroup* radios = nullptr;
    for (const TCommand& row : Commands()) {
        TEntry entry;
        entry.row = &row;
        // Submenu rows get no own action here; their menuAction comes from BuildMenu.
        if (!row.submenu) {
            entry.own = MakeAction(row, row.caption, row.keys, row.icon, &window_);
            if (row.run)
                QObject::connect(
                    entry.own, &QAction::triggered, &window_, [this, &row, own = entry.own] { Run(row, own); });
            // row.keep names a TMainActions field through a pointer to member; the own action is
            // stored there.
            if (row.keep)
                actions_.*row.keep = entry.own;
            // Neighbouring radio rows are one group.
            if (IsRadio(row)) {
                if (!radios)
                    radios = new QActionGroup(&window_);
                radios->addAction(entry.own);
            }
        }
        if (!IsRadio(row))
            radios = nullptr;
        // Every row gets an entry, including submenu rows, so entries_ follows the order of
        // Commands().
        entries_.push_back(std::move(entry));
    }
}

void TCommandActions::Run(const TCommand& row, QAction* control)
{
    // A command that works on the photo never works on the preview standing in for it.
    if (!row.onPreview)
        window_.FinishPreview();
    // run receives the window, the action that fired and the row's tag.
    row.run({ window_, control, row.tag });
}

TCommandActions::TEntry& TCommandActions::EntryOf(const char* name)
{
    // Linear search by C-string name; the first matching row wins.
    for (TEntry& entry : entries_)
        if (std::strcmp(entry.row->name, name) == 0)
            return entry;
    throw std::logic_error(std::string("no command row named ") + name);
}

// Unlike EntryOf, this returns nullptr for an unknown name instead of throwing.
QAction* TCommandActions::Action(std::string_view name) const
{
    for (const TEntry& entry : entries_)
        if (name == entry.row->name)
            return entry.own;
    return nullptr;
}

QAction* TCommandActions::EntryFor(TEntry& entry, const TPlace& place)
{
    const TCommand& row = *entry.row;
    QAction* action = entry.own;
    // The place gets a separate action. Its caption, keys and icon fall back to the row's for any
    // the place leaves null.
    if (place.OwnEntry()) {
        action = MakeAction(row, place.caption ? place.caption : row.caption, place.keys ? place.keys : row.keys,
            place.icon ? *place.icon : row.icon, &window_);
        // It runs the row's own entry, so whoever follows that entry sees it run.
        QObject::connect(action, &QAction::triggered, entry.own, [own = entry.own] { own->trigger(); });
        // A place with its own enabled rule goes to ownRules_. Otherwise Enable switches it
        // together with its row through entry.places.
        if (place.enabled)
            ownRules_.emplace_back(action, *place.enabled);
        else
            entry.places.push_back(action);
    }
    // Without OwnEntry the place shares the row's own action. Hiding it at the next step therefore
    // hides that command everywhere it appears.
    if (place.keep)
        actions_.*place.keep = action;
    if (place.hidden)
        action->setVisible(false);
    return action;
}

void TCommandActions::Build(const TLayout& layout, const TTargets& targets)
{
    // Makes a menu parented to the window, stores it in the given TMainActions field, then fills
    // it from the layout.
    const auto popup = [&](QMenu* TMainActions::*member) {
        auto* menu = new QMenu(&window_);
        actions_.*member = menu;
        BuildMenu(menu, layout.places);
    };
    switch (layout.bar) {
    case TBar::MainMenu:
        BuildMenu(targets.menuBar, layout.places);
        break;
    case TBar::FilePopup:
        popup(&TMainActions::PopupMenu1);
        break;
    case TBar::ViewTypePopup:
        popup(&TMainActions::PopupMenu2);
        break;
    case TBar::PicturePopup:
        popup(&TMainActions::PopupMenu3);
        break;
    case TBar::FolderPopup:
        popup(&TMainActions::PopupMenu4);
        break;
    case TBar::RotatePopup:
        popup(&TMainActions::RolatePopupMenu);
        break;
    case TBar::ColumnPopup:
        popup(&TMainActions::ListPopup);
        break;
    case TBar::MainToolBar:
        // The buttons are 33 and 31 pixels wide; drop-down buttons get 13 more for the arrow.
        BuildToolBar(targets.mainToolBar, layout.places, 33);
        break;
    case TBar::PictureToolBar:
        BuildToolBar(targets.pictureToolBar, layout.places, 31);
        break;
    }
}

void TCommandActions::BuildMenu(QWidget* target, std::span<const TPlace> places)
{
    // The menu (or the menu bar) of each depth, as the places go down and up.
    std::vector<QWidget*> menus { target };
    for (const TPlace& place : places) {
        // A place may stay at the current depth, go up any number of levels, or go one level
        // deeper only right after a submenu place. For example, depth 2 while only the bar and one
        // submenu are open throws.
        if (place.depth < 0 || size_t(place.depth) >= menus.size())
            throw std::logic_error(std::string("a place deeper than its submenu: ") + place.command);
        // Shrinking the stack closes deeper submenus, so a later place at a lower depth goes back
        // into its parent menu.
        menus.resize(place.depth + 1);
        QWidget* parent = menus.back();
        // The target is either a QMenuBar or a QMenu, so exactly one of these casts is non-null.
        auto* bar = qobject_cast<QMenuBar*>(parent);
        auto* menu = qobject_cast<QMenu*>(parent);
        if (IsSeparator(place)) {
            bar ? bar->addSeparator() : menu->addSeparator();
            continue;
        }
        TEntry& entry = EntryOf(place.command);
        const TCommand& row = *entry.row;
        if (row.submenu) {
            const QString title = QString::fromUtf8(place.caption ? place.caption : row.caption);
            QMenu* sub = bar ? bar->addMenu(title) : menu->addMenu(title);
            // The row's run is called each time the submenu is about to open, with the QMenu as
            // the control.
            if (row.run)
                QObject::connect(sub, &QMenu::aboutToShow, &window_, [this, &row, sub] {
                    row.run({ window_, sub, row.tag });
                });
            QAction* own = sub->menuAction();
            // row.keep receives only the first place's menuAction. All places of the row still go
            // into entry.places, so Enable switches them together.
            if (row.keep && entry.places.empty())
                actions_.*row.keep = own;
            entry.places.push_back(own);
            if (place.keep)
                actions_.*place.keep = own;
            if (place.keepMenu)
                actions_.*place.keepMenu = sub;
            if (place.hidden)
                own->setVisible(false);
            // Pushing sub makes it the parent of the following places one depth lower.
            menus.push_back(sub);
            continue;
        }
        QAction* action = EntryFor(entry, place);
        bar ? bar->addAction(action) : menu->addAction(action);
        // Only a QMenu has a default action, so a default place on the menu bar is ignored.
        if (place.isDefault && menu)
            menu->setDefaultAction(action); // drawn bold
    }
}

void TCommandActions::BuildToolBar(QToolBar* bar, std::span<const TPlace> places, int buttonWidth)
{
    bar->setMovable(false);
    bar->setIconSize(QSize(20, 20));
    for (const TPlace& place : places) {
        if (IsSeparator(place)) {
            bar->addSeparator();
            continue;
        }
        // This place is a slider slot, not a command. Its range stays 0 to 0 until other code sets
        // it.
        if (std::strcmp(place.command, kFileTrackPlace) == 0) {
            actions_.FileTrack = new QSlider(Qt::Horizontal, bar);
            actions_.FileTrack->setFixedWidth(106);
            actions_.FileTrack->setTickPosition(QSlider::NoTicks);
            actions_.FileTrack->setRange(0, 0);
            bar->addWidget(actions_.FileTrack);
            continue;
        }
        auto* button = new QToolButton(bar);
        button->setDefaultAction(EntryFor(EntryOf(place.command), place));
        button->setAutoRaise(true);
        // Buttons take no focus, so clicking one leaves keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedWidth(place.dropDown ? buttonWidth + 13 : buttonWidth);
        if (place.dropDown) {
            // A click on the button runs its own command; the arrow beside it opens the menu.
            button->setMenu(actions_.*place.dropDown);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        if (place.keepButton)
            actions_.*place.keepButton = button;
        bar->addWidget(button);
    }
}

// Rows marked Always are skipped and keep their current state. Every other row evaluates
// CommandEnabled once and applies the result to its own action and to each shared place.
void TCommandActions::Enable(const TCommandState& state)
{
    for (const TEntry& entry : entries_) {
        if (entry.row->enabled == TEnabled::Always)
            continue;
        const bool on = CommandEnabled(entry.row->enabled, state);
        if (entry.own)
            entry.own->setEnabled(on);
        for (QAction* place : entry.places)
            place->setEnabled(on);
    }
    // Places with their own rule are switched by that rule alone, whatever their row's rule says.
    for (const auto& [action, rule] : ownRules_)
        action->setEnabled(CommandEnabled(rule, state));
}

#pragma once
// The entries of the command table (app/CommandTable.h) as the window's
// actions: each row's own QAction, the menus, context menus and tool bars
// built from the places, and the enabling of every entry by its row's rule.

#include <string_view>
#include <utility>
#include <vector>

#include "app/CommandTable.h"

class QAction;
class QMenuBar;
class QToolBar;
class QWidget;

class TCommandActions {
public:
    // Where the table's lists go, and what runs the rows.
    struct TTargets {
        QMenuBar* menuBar = nullptr;
        QToolBar* mainToolBar = nullptr;
        QToolBar* pictureToolBar = nullptr;
    };
    // Makes every row's entry and every menu and bar of the table, parented to
    // `window`, and keeps what the rows and places name in `actions`.
    TCommandActions(TForm1& window, TMainActions& actions, const TTargets& targets);

    // The row's own entry (null for a submenu or an unknown name).
    QAction* Action(std::string_view name) const;
    // Enables every entry whose row has a rule as the rule says for `state`.
    void Enable(const TCommandState& state);

private:
    struct TEntry {
        const TCommand* row = nullptr;
        QAction* own = nullptr;
        // The entries of its own places (and its submenus' entries), enabled with it.
        std::vector<QAction*> places;
    };
    void MakeRowActions();
    void Build(const TLayout& layout, const TTargets& targets);
    void BuildMenu(QWidget* target, std::span<const TPlace> places);
    void BuildToolBar(QToolBar* bar, std::span<const TPlace> places, int buttonWidth);
    // The row's own entry, or for a place with its own caption, keys or icon an entry that runs it.
    QAction* EntryFor(TEntry& entry, const TPlace& place);
    TEntry& EntryOf(const char* name);
    void Run(const TCommand& row, QAction* control);

    TForm1& window_;
    TMainActions& actions_;
    std::vector<TEntry> entries_;
    // Entries of places with a rule of their own.
    std::vector<std::pair<QAction*, TEnabled>> ownRules_;
};

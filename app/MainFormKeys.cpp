// The window's own key lookup: every key reaches the window before its
// controls, which looks it up in the focused control's context menu and its
// parents', then in the main menu, then in the action lists.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeView>

#include "app/EventHook.h"
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "imaging/ui/PictureView.h"

namespace {

// The dynamic property that names a control's own context menu.
const char* const kContextMenuProperty = "voviroContextMenu";

QAction* FindKey(const QList<QAction*>& actions, const QKeySequence& key)
{
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindKey(sub->actions(), key))
                return found;
            continue;
        }
        if (action->shortcuts().contains(key))
            return action;
    }
    return nullptr;
}

} // namespace

void TForm1::InstallKeyLookup()
{
    // The window sees every key before its controls do.
    qApp->installEventFilter(new TEventHook(this, [this](QObject* w, QEvent* e) { return WindowKeyEvent(w, e); }));
    ListView1->setProperty(kContextMenuProperty, QVariant::fromValue<QObject*>(Actions->PopupMenu1));
    ImageEn1->setProperty(kContextMenuProperty, QVariant::fromValue<QObject*>(Actions->PopupMenu3));
}

bool TForm1::MenuKeyLookup(QKeyEvent* event)
{
    const int key = event->key();
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
        || key == Qt::Key_Meta || key == Qt::Key_AltGr)
        return false;
    const QKeySequence sequence(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(key)));
    const auto run = [](QAction* action) {
        if (!action)
            return false;
        action->trigger();
        return true;
    };
    // The context menus of the focused control and of its parents.
    for (QWidget* w = QApplication::focusWidget(); w && w->window() == this; w = w->parentWidget()) {
        if (auto* menu = qobject_cast<QMenu*>(w->property(kContextMenuProperty).value<QObject*>()))
            if (run(FindKey(menu->actions(), sequence)))
                return true;
    }
    if (run(FindKey(menuBar()->actions(), sequence)))
        return true;
    if (run(FindKey(
            { Actions->Action_ShowFolder, Actions->Action_ShowInfo, Actions->Action_ShowStatusBar,
                Actions->Action_ShowToolBar, Actions->TOBI_All, Actions->TOBI_W, Actions->TOBI_R, Actions->TOBI_G,
                Actions->TOBI_B, Actions->CHANNEL_ALL, Actions->CHANNEL_R, Actions->CHANNEL_G, Actions->CHANNEL_B,
                Actions->CHANNEL_ROVER, Actions->CHANNEL_GOVER, Actions->CHANNEL_BOVER, Actions->CHANNEL_WOVER },
            sequence)))
        return true;
    // The view-type drop-down's key (Ctrl+L) works wherever its button shows.
    if (!PictureMode() && !ToolBar3->isHidden())
        return run(FindKey(Actions->PopupMenu2->actions(), sequence));
    return false;
}

bool TForm1::WindowKeyEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
        keyRepeating_ = false;
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    // Once per key: at the control that has the focus (or the window when none has).
    QWidget* focus = QApplication::focusWidget();
    if (widget != (focus ? focus : this))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Shift) {
        if (PictureMode())
            ImageEn1->SetZoomCursor(type == QEvent::KeyPress);
        return false;
    }
    keyRepeating_ = key->isAutoRepeat();
    if (type == QEvent::KeyRelease)
        return false;
    // In picture mode the focus stays on the picture.
    if (PictureMode() && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
        return true;
    return MenuKeyLookup(key);
}

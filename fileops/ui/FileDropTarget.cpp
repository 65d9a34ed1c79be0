#include "fileops/ui/FileDropTarget.h"
#include "platform/PathName.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/ui/PathText.h"

TFileDropTarget::TFileDropTarget(QWidget* widget, bool copyOnly)
    : QObject(widget)
    , copyOnly_(copyOnly)
{
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

std::vector<std::string> TFileDropTarget::LocalPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // From the address's bytes: a name that is not UTF-8 arrives percent-encoded as it is on disk.
        std::string path;
        if (!url.isLocalFile() || !platform::PathFromFileUri(url.toEncoded().toStdString(), path))
            return {};
        paths.push_back(std::move(path));
    }
    return paths;
}

bool TFileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalPaths(drag->mimeData()).empty())
            return false;
        // A move only where the source offers it and the user asks for it (Shift); a copy otherwise.
        const bool move
            = !copyOnly_ && (drag->possibleActions() & Qt::MoveAction) && (drag->modifiers() & Qt::ShiftModifier);
        drag->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const auto paths = LocalPaths(drop->mimeData());
        if (paths.empty())
            return false;
        const Qt::DropAction action = copyOnly_ ? Qt::CopyAction : drop->dropAction();
        drop->setDropAction(action);
        drop->accept();
        if (Dropped)
            Dropped(paths, action);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

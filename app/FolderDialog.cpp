#include "app/FolderDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "fileops/ui/FolderTree.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/PathText.h"

TFolderDialog::TFolderDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("フォルダ選択"));
    resize(360, 420);
    auto* layout = new QVBoxLayout(this);
    FolderTree = new ::FolderTree(this);
    layout->addWidget(FolderTree, 1);
    const TOkCancelButtons buttons = AddOkCancelButtons(this, layout);
    bok = buttons.ok;
    bcancel = buttons.cancel;
    connect(FolderTree, &::FolderTree::Changed, this, [this] { bok->setEnabled(!SelectedNativeFolder().empty()); });
}

std::string TFolderDialog::DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return NativePath(desktop);
    return NativePath(QDir::homePath());
}

void TFolderDialog::SelectNativeFolder(const std::string& path)
{
    FolderTree->SelectNativePath(path.empty() ? DesktopFolder() : path);
    bok->setEnabled(!SelectedNativeFolder().empty());
}

std::string TFolderDialog::SelectedNativeFolder() const
{
    std::string path = FolderTree->SelectedNativePath();
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

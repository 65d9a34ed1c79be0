#pragma once
// TFolderDialog: choosing a folder ("フォルダ選択") in the native-byte folder
// tree, so folders whose names are not valid UTF-8 can be chosen too.

#include <QDialog>
#include <string>

class FolderTree;
class QPushButton;

class TFolderDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFolderDialog(QWidget* parent = nullptr);

    // Shows the folder selected and its parents expanded; an empty path starts at the desktop folder.
    void SelectNativeFolder(const std::string& path);
    // The chosen folder as native bytes, without a closing '/' (except the root); empty when none.
    std::string SelectedNativeFolder() const;
    // The user's desktop folder when it exists, else the home folder.
    static std::string DesktopFolder();

    ::FolderTree* FolderTree = nullptr;
    QPushButton* bok = nullptr;
    QPushButton* bcancel = nullptr;
};

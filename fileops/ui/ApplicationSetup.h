#pragma once
// TAppForm: the registration of external applications ("アプリケーション登録").
// Every change goes into the table at once (there is no Cancel); the window
// rebuilds its menu entries from the table when the dialog closes.

#include <QDialog>
#include <functional>

#include "fileops/ApplicationTable.h"

class QListWidget;
class QPushButton;
class TAppInputDialog;

class TAppForm : public QDialog {
    Q_OBJECT
public:
    TAppForm(fileops::TApplicationTable& table, QWidget* parent = nullptr);

    // Fills the list from the table, selecting the first entry; an empty table disables the list.
    // Add is disabled while the table is full.
    void FormShow();
    // Add: a new entry named "新しいアプリケーション" at the end, then its entry dialog.
    void Button2Click();
    // Delete the selected entry (nothing without a selection).
    void Button3Click();
    // Edit the selected entry.
    void Button4Click();
    // The entry dialog of entry `index`; on OK its name and path are taken as typed.
    void ShowDetail(int index);
    // Runs the entry dialog; tests answer it here instead (true for OK).
    std::function<bool(TAppInputDialog&)> RunInputDialog;

    QListWidget* ListBox1 = nullptr;
    QPushButton* Button2 = nullptr; // 追加(&A)
    QPushButton* Button3 = nullptr; // 削除(&D)
    QPushButton* Button4 = nullptr; // 編集(&E)
    QPushButton* Button1 = nullptr; // &OK

protected:
    void showEvent(QShowEvent* event) override;

private:
    fileops::TApplicationTable& table_;
};

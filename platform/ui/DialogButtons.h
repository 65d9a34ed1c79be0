#pragma once
// The OK and キャンセル(&C) buttons of a dialog, right-aligned in a row.

class QBoxLayout;
class QDialog;
class QPushButton;

struct TOkCancelButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// Appends the row to `layout`: OK is the default button and accepts the
// dialog, キャンセル rejects it (as Esc does).
TOkCancelButtons AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout);

#pragma once
// TVerInfo: the version box ("バージョン情報"): the product name, its version
// and the credits of the project and of every library the program uses.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TVerInfo : public QDialog {
    Q_OBJECT
public:
    explicit TVerInfo(QWidget* parent = nullptr);

    // The credits, line by line, as Memo1 shows them.
    static QString CreditsText();

    QLabel* ElLabel1 = nullptr; // the product name
    QLabel* Label8 = nullptr; // "Version " and the version
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* ElGraphicButton1 = nullptr; // &OK
};

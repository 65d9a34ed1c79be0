#pragma once
// TAppInputDialog: one external application's entry ("アプリケーション設定"):
// its menu caption and the location of its program, with a browse button.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;
class QFileDialog;

class TAppInputDialog : public QDialog {
    Q_OBJECT
public:
    explicit TAppInputDialog(QWidget* parent = nullptr);

    // The browse button: a file dialog preset with Edit2's text; a chosen file replaces it.
    void ElGraphicButton3Click();
    // Runs the file dialog; tests answer it here instead (true for a chosen file).
    std::function<bool(QFileDialog&)> RunFileDialog;

    QLineEdit* Edit1 = nullptr; // アプリケーション名
    QLineEdit* Edit2 = nullptr; // プログラムの場所
    QToolButton* ElGraphicButton3 = nullptr; // 参照
    QPushButton* bok = nullptr;
    QPushButton* bcancel = nullptr;
};

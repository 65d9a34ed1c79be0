// The external applications: their menu entries, starting a registered program
// on the current file, and opening the current file with the desktop's program.
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "app/MainActions.h"
#include "app/MainForm.h"
#include "fileops/ui/ApplicationSetup.h"
#include "platform/Spawn.h"
#include "platform/ui/PathText.h"

void TForm1::N9Click()
{
    TAppForm dialog(*this, this);
    ExecDialog(dialog);
    Button1Click();
    Button2Click();
}

void TForm1::Button1Click()
{
    for (QAction* entry : AppMenuItems)
        delete entry; // which takes it out of its menu
    AppMenuItems.clear();
}

void TForm1::Button2Click()
{
    for (int i = 0; i < AppCount; ++i) {
        for (QMenu* menu : { Actions->PopupMenu1, Actions->ToolsMenu }) {
            auto* entry = new QAction(QString::fromStdString(AppNames[i]), menu);
            // The program path is the entry's data, apart from its caption and hint.
            entry->setData(QByteArray::fromStdString(AppPaths[i]));
            entry->setObjectName(QStringLiteral("APP%1").arg(i));
            connect(entry, &QAction::triggered, this, [this, entry] { AppClick(entry); });
            menu->addAction(entry);
            AppMenuItems.push_back(entry);
        }
    }
}

void TForm1::AppClick(QAction* entry)
{
    const std::string program = entry->data().toByteArray().toStdString();
    const QString name = entry->text();
    if (program.empty()) {
        ErrorBox(QStringLiteral("アプリケーション「%1」のプログラムの場所が設定されていません。\n"
                                "「アプリケーション登録」で設定してください。")
                     .arg(name));
        return;
    }
    // The current file's path is the one argument, as its bytes: never quoted, never through a shell.
    std::vector<std::string> args;
    const std::string file = FileNameAt(CurrentIndex());
    if (!file.empty())
        args.push_back(file);
    const platform::SpawnResult started = platform::StartDetached(program, args);
    if (!started.Ok())
        ErrorBox(QStringLiteral("アプリケーション「%1」を起動できませんでした。\n%2\n%3")
                     .arg(name, DisplayPath(program), QString::fromStdString(platform::ErrorText(started.error))));
}

void TForm1::N3Click()
{
    const std::string file = FileNameAt(CurrentIndex());
    if (!file.empty())
        OpenWithDesktop(file, DisplayPath(file));
}

void TForm1::OpenWithDesktop(const std::string& target, const QString& shown)
{
    const std::vector<std::string> command = platform::OpenerCommand(target);
    if (command.empty()) {
        ErrorBox(QStringLiteral("関連付けられたプログラムで開けませんでした。\n%1\n"
                                "開くためのコマンド (xdg-open または gio) がありません。")
                     .arg(shown));
        return;
    }
    const platform::SpawnResult started
        = platform::StartChild(command.front(), std::vector<std::string>(command.begin() + 1, command.end()));
    if (!started.Ok()) {
        ErrorBox(QStringLiteral("関連付けられたプログラムで開けませんでした。\n%1\n%2")
                     .arg(shown, QString::fromStdString(platform::ErrorText(started.error))));
        return;
    }
    WatchOpener(started.pid, shown);
}

void TForm1::WatchOpener(int pid, const QString& shown)
{
    // The opener may run as long as the program it starts; it is looked at, never waited for.
    auto* timer = new QTimer(this);
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, [this, timer, pid, shown] {
        int code = 0;
        if (!platform::ChildFinished(pid, code))
            return;
        timer->stop();
        timer->deleteLater();
        // -1: the end was seen by someone else, so nothing is known of it.
        if (code > 0)
            ErrorBox(QStringLiteral("関連付けられたプログラムで開けませんでした。\n%1\n"
                                    "(このファイルを開くプログラムが登録されていないか、起動に失敗しました。"
                                    "終了コード %2)")
                         .arg(shown)
                         .arg(code));
    });
    timer->start();
}

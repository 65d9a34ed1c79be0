// The options dialog, the version box, and the help and home-page entries.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QUrl>

#include "app/MainForm.h"
#include "app/SetupForm.h"
#include "app/VersionInfomation.h"
#include "catalogue/ui/ResizeDrawGrid.h"

bool TForm1::ExecDialog(QDialog& dialog)
{
    return RunDialog ? RunDialog(dialog) : dialog.exec() == QDialog::Accepted;
}

void TForm1::O1Click()
{
    TSetupForm dialog(this);
    if (setup_thumbmode == 1)
        dialog.flatmode->setChecked(true);
    dialog.autorecalc->setChecked(setup_autorecalc);
    dialog.warnselect->setChecked(setup_warnselect);
    dialog.NoUseRolate->setChecked(setup_NoUseRolate);
    dialog.useintel->setChecked(setup_useIntel);
    dialog.sharedThumbnails->setChecked(setup_SharedThumbnails);
    dialog.useFolder->setChecked(setup_useFolder);
    dialog.SetFolder(setup_Folder);
    if (!ExecDialog(dialog))
        return;
    const uint8_t thumbmode = dialog.flatmode->isChecked() ? 1 : 0;
    const bool styleChanged = thumbmode != setup_thumbmode;
    setup_thumbmode = thumbmode;
    setup_autorecalc = dialog.autorecalc->isChecked();
    setup_warnselect = dialog.warnselect->isChecked();
    setup_NoUseRolate = dialog.NoUseRolate->isChecked();
    setup_useFolder = dialog.useFolder->isChecked();
    // Not checked for existence: at the next start the folder tree takes its nearest existing folder.
    setup_Folder = dialog.Folder();
    setup_useIntel = dialog.useintel->isChecked();
    // Taken by the next thumbnail pass (the next folder opened).
    setup_SharedThumbnails = dialog.sharedThumbnails->isChecked();
    if (styleChanged)
        DrawGrid1->viewport()->repaint();
}

void TForm1::About1Click()
{
    TVerInfo box(this);
    ExecDialog(box);
}

QString TForm1::HelpFilePath(const QString& programDir)
{
    // Beside the program in the build tree; under share/ when installed.
    for (const QString& relative :
        { QStringLiteral("html/help.html"), QStringLiteral("../share/voviro/html/help.html") }) {
        const QFileInfo file(QDir(programDir).filePath(relative));
        if (file.isFile())
            return QDir::cleanPath(file.absoluteFilePath());
    }
    return {};
}

namespace {

// The help page's address (a path with spaces or '#' stays one file), with an optional section.
std::string HelpAddress(const QString& path, const QString& section = {})
{
    QUrl url = QUrl::fromLocalFile(path);
    if (!section.isEmpty())
        url.setFragment(section);
    return url.toString(QUrl::FullyEncoded).toStdString();
}

} // namespace

void TForm1::Help2Click()
{
    const QString dir = ProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ProgramFolder;
    const QString path = HelpFilePath(dir);
    if (path.isEmpty()) {
        ErrorBox(QStringLiteral("ヘルプファイルが見つかりません。\n%1\n%2")
                     .arg(QDir(dir).filePath(QStringLiteral("html/help.html")),
                         QDir::cleanPath(QDir(dir).filePath(QStringLiteral("../share/voviro/html/help.html")))));
        return;
    }
    OpenWithDesktop(HelpAddress(path), path);
}

void TForm1::N45Click()
{
    // The project has no web page of its own: its home is the help page's section about Voviro.
    const QString path = HelpFilePath(ProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ProgramFolder);
    if (path.isEmpty()) {
        Help2Click(); // tells where the help page was looked for
        return;
    }
    OpenWithDesktop(HelpAddress(path, QStringLiteral("about")), path);
}

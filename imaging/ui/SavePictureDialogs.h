#pragma once
// The dialogs of saving the picture on screen: the file dialog with the
// formats the writer knows, and the output options (JPEG quality, resolution).

#include <QDialog>
#include <QString>
#include <QStringList>
#include <string>

#include "imaging/SavePicture.h"

class QFileDialog;
class QLabel;
class QSpinBox;

// The file dialog's list of picture formats, JPEG first (the picture save and
// the chart save offer the same five).
QStringList SavePictureFilters();
// Sets up a save dialog: the five formats (JPEG first), default extension
// "jpg", starting in `folder`; it asks before a file is replaced.
void PrepareSavePictureDialog(QFileDialog& dialog, const QString& folder);
// The path to write after OK: the chosen name, given ".jpg" when it has no
// extension. The format then comes from the extension, whichever entry of
// the list was selected.
std::string ChosenSavePath(const QFileDialog& dialog);

class TSaveOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // The quality applies to JPEG only and is offered for it only.
    TSaveOptionsDialog(imaging::SaveFormat format, const imaging::SaveOptions& start, QWidget* parent = nullptr);
    // `start` with the values of the dialog.
    imaging::SaveOptions Options() const;

    QSpinBox* Quality = nullptr; // 1 to 100
    QSpinBox* Resolution = nullptr; // dots per inch, both directions

private:
    imaging::SaveOptions start_;
};

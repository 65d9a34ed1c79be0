#include "platform/ui/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

TOkCancelButtons AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout)
{
    TOkCancelButtons buttons;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    buttons.ok = new QPushButton(QStringLiteral("&OK"), dialog);
    buttons.ok->setDefault(true);
    buttons.cancel = new QPushButton(QStringLiteral("キャンセル(&C)"), dialog);
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    layout->addLayout(row);
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

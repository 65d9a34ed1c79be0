#include "app/VersionInfomation.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/Version.h"

TVerInfo::TVerInfo(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    auto* layout = new QVBoxLayout(this);

    auto* titleRow = new QHBoxLayout;
    ElLabel1 = new QLabel(QStringLiteral("Voviro"), this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(32);
    font.setItalic(true);
    font.setBold(true);
    ElLabel1->setFont(font);
    ElLabel1->setStyleSheet(QStringLiteral("color: white;"));
    auto* shadow = new QGraphicsDropShadowEffect(ElLabel1);
    shadow->setColor(QColor(128, 0, 0)); // maroon
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(0);
    ElLabel1->setGraphicsEffect(shadow);
    Label8 = new QLabel(QStringLiteral("Version %1").arg(QString::fromLatin1(VoviroVersion())), this);
    titleRow->addWidget(ElLabel1);
    titleRow->addSpacing(12);
    titleRow->addWidget(Label8, 0, Qt::AlignBottom);
    titleRow->addStretch(1);
    layout->addLayout(titleRow);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, QColor(255, 254, 232));
    Memo1->setPalette(palette);
    Memo1->setPlainText(CreditsText());
    layout->addWidget(Memo1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ElGraphicButton1 = new QPushButton(QStringLiteral("&OK"), this);
    ElGraphicButton1->setDefault(true);
    buttons->addWidget(ElGraphicButton1);
    layout->addLayout(buttons);
    connect(ElGraphicButton1, &QPushButton::clicked, this, &QDialog::accept);

    // A little larger than the design's 370 × 214, so that the credits read without much scrolling.
    setFixedSize(QSize(460, 300).expandedTo(sizeHint()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QString TVerInfo::CreditsText()
{
    const QStringList lines = {
        QString(),
        QStringLiteral("  著作・開発"),
        QString(),
        QStringLiteral("  Voviro プロジェクト"),
        QStringLiteral("  デジタルカメラ写真のビューア・チェッカー (Linux, Qt 6 版)"),
        QString(),
        QStringLiteral("　このソフトウェアは以下のソースコードを含んでいます"),
        QString(),
        QStringLiteral("　The Independent JPEG Group's JPEG library"),
        QStringLiteral("  Copyright (C) 1991-2020, Thomas G. Lane, Guido Vollbeding."),
        QStringLiteral("  This software is based in part on the work of the Independent JPEG Group."),
        QStringLiteral("  libjpeg-turbo: Copyright (C) 2009-2023 D. R. Commander and other contributors."),
        QStringLiteral("  IJG License, Modified (3-clause) BSD License, zlib License"),
        QString(),
        QStringLiteral("  Little cms"),
        QStringLiteral("  Copyright (c) 1998-2022 Marti Maria Saguer (MIT License)"),
        QString(),
        QStringLiteral("  libpng"),
        QStringLiteral("  Copyright (c) 1995-2022 The PNG Reference Library Authors."),
        QStringLiteral("  PNG Reference Library License version 2"),
        QString(),
        QStringLiteral("  zlib"),
        QStringLiteral("  Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler (zlib License)"),
        QString(),
        QStringLiteral("  LibTIFF"),
        QStringLiteral("  Copyright (c) 1988-1997 Sam Leffler"),
        QStringLiteral("  Copyright (c) 1991-1997 Silicon Graphics, Inc. (libtiff License)"),
        QString(),
        QStringLiteral("  libheif (HEIF・AVIF の読み込み。libde265、dav1d・libaom を介します)"),
        QStringLiteral("  Copyright (c) 2017 struktur AG, Dirk Farin, Joachim Bauch"),
        QStringLiteral("  GNU Lesser General Public License version 3 以降 (LGPL v3+)。動的にリンクしています。"),
        QString(),
        QStringLiteral("  libwebp"),
        QStringLiteral("  Copyright (C) 2010 Google Inc. (BSD 3-Clause License)"),
        QString(),
        QStringLiteral("  libjxl (JPEG XL)"),
        QStringLiteral("  Copyright (c) the JPEG XL Project Authors (BSD 3-Clause License)"),
        QString(),
        QStringLiteral("  Qt 6"),
        QStringLiteral("  Copyright (C) The Qt Company Ltd. and other contributors."),
        QStringLiteral("  GNU Lesser General Public License version 3 (LGPL v3)。"),
        QStringLiteral("  Qt のライブラリは動的にリンクしており、利用者が差し替えることができます。"),
        QString(),
        QStringLiteral("  libxcb"),
        QStringLiteral("  Copyright (C) 2001-2006 Bart Massey, Jamey Sharp, and Josh Triplett. (MIT License)"),
        QString(),
        QStringLiteral("  libdbus (Qt の D-Bus 機能が利用)"),
        QStringLiteral("  Copyright (C) Red Hat, Inc. and others. (Academic Free License 2.1)"),
        QString(),
        QStringLiteral("  各ライブラリのライセンス全文は /usr/share/doc/<パッケージ名>/copyright にあります。"),
    };
    return lines.join(QLatin1Char('\n'));
}

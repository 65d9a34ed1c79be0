#include "platform/ui/ElidedField.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {
constexpr int kMargin = 4; // between the frame and the text
}

TElidedField::TElidedField(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TElidedField::setText(const QString& text)
{
    text_ = text;
    setToolTip(text);
    update();
}

void TElidedField::setPlaceholderText(const QString& text)
{
    placeholder_ = text;
    update();
}

QRect TElidedField::TextRect() const
{
    QStyleOptionFrame option;
    option.initFrom(this);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const int frame = option.lineWidth;
    return rect().adjusted(frame + kMargin, frame, -frame - kMargin, -frame);
}

QString TElidedField::shownText() const
{
    return fontMetrics().elidedText(text_, Qt::ElideMiddle, TextRect().width());
}

QSize TElidedField::sizeHint() const
{
    // The height of a one-line edit field, so it lines up with the fields beside it.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int height = fontMetrics().height() + 2 * frame + 2 * kMargin - 2;
    return { 17 * fontMetrics().averageCharWidth() + 2 * (frame + kMargin), std::max(height, 22) };
}

QSize TElidedField::minimumSizeHint() const
{
    return { 4 * fontMetrics().averageCharWidth(), sizeHint().height() };
}

void TElidedField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const bool empty = text_.isEmpty();
    QColor colour = palette().color(QPalette::Text);
    if (empty)
        colour = palette().color(QPalette::PlaceholderText);
    painter.setPen(colour);
    painter.drawText(TextRect(), Qt::AlignVCenter | Qt::AlignLeft, empty ? placeholder_ : shownText());
}

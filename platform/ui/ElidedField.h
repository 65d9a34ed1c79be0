#pragma once
// A read-only text field that shows a text too long for it with its middle
// left out ("…"), so both the start and the end of a long profile name or
// path stay readable; the whole text is its tooltip.

#include <QString>
#include <QWidget>

class TElidedField : public QWidget {
    Q_OBJECT
public:
    explicit TElidedField(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    // Shown greyed while the field is empty.
    void setPlaceholderText(const QString& text);
    // The text as it shows at the field's present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextRect() const;

    QString text_;
    QString placeholder_;
};

#pragma once
// A small labelled indicator: a rounded tag that lights in a colour, or stays
// as a faint outline while off so the layout does not move.

#include <QColor>
#include <QWidget>

namespace kv {

class IndicatorLamp : public QWidget {
public:
    explicit IndicatorLamp(const QString& offText, QWidget* parent = nullptr);

    void setLit(const QColor& colour, const QString& text);
    void setOff();
    // The card's colour behind the lamp and the outline of an unlit lamp. The lamp paints
    // its own background, so a pulse repaints the lamp alone, not the card beneath it.
    void setColours(const QColor& background, const QColor& outline) {
        background_ = background;
        outline_ = outline;
        update();
    }
    bool isLit() const { return lit_; }
    QString text() const { return lit_ ? litText_ : offText_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString offText_;
    QString litText_;
    QColor colour_;
    QColor background_{Qt::white};
    QColor outline_{200, 200, 200};
    bool lit_ = false;
};

}  // namespace kv

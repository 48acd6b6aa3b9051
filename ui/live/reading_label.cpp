#include "ui/live/reading_label.h"

#include <QEvent>
#include <QPainter>

namespace kv {

ReadingLabel::ReadingLabel(QWidget* parent) : QLabel(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReadingLabel::setBackground(const QColor& colour) {
    if (colour == background_)
        return;
    background_ = colour;
    update();
}

bool ReadingLabel::event(QEvent* event) {
    const bool handled = QLabel::event(event);
    // A style sheet with a transparent label background clears the attribute when it polishes.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void ReadingLabel::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(rect(), background_);
    QLabel::paintEvent(event);
}

}  // namespace kv

#pragma once
// A label for a value that changes several times a second. It paints its own
// background in the card's colour, so a new reading repaints the label alone
// rather than every styled frame beneath it.

#include <QLabel>

namespace kv {

class ReadingLabel : public QLabel {
public:
    explicit ReadingLabel(QWidget* parent = nullptr);

    void setBackground(const QColor& colour);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_{Qt::white};
};

}  // namespace kv
